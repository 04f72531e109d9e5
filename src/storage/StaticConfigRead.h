// Reading configuration assets and their stored data: the parts of StaticConfig that need the
// JSON library, for the .cpp file of each config, which instantiates its class once:
//
//   #include "storage/StaticConfigRead.h"
//   SS_STATIC_CONFIG(PimFactory);
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/core/Json.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/StaticConfig.h"

namespace ss {

template <class T>
bool StaticConfig<T>::Read(T& config, std::string_view text, const std::string& path) {
  return FromJson(text, config, path);
}

template <class T>
template <class D>
void StaticConfig<T>::SaveData(const D& data) {
  PlayerPrefsEx::SetString(Instance().DataKey(), ToJson(data));
}

template <class T>
template <class D>
D StaticConfig<T>::LoadData(D defauleObj) {
  const std::string key = Instance().DataKey();
  std::string text = PlayerPrefsEx::GetString(key, "");
  if (text.size() < 6) return defauleObj;
  D value{};
  if (!FromJson(std::string_view(text), value, "Stored " + key)) {
    Log::Warning("Stored data " + key + " cannot be read; the default is used");
    return defauleObj;
  }
  return value;
}

}  // namespace ss

#define SS_STATIC_CONFIG(T) template class ::ss::StaticConfig<T>

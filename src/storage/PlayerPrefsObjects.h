// Storing records as object files: the bodies of PlayerPrefsEx::SetObject and GetObject, apart
// from PlayerPrefsEx.h so that only the files that store records take in the JSON library.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Json.h"
#include "storage/PlayerPrefsEx.h"

namespace ss {

template <class T>
void PlayerPrefsEx::SetObject(const std::string& key, const T& value) {
  Wrapper<T> wrapper{&value};
  SaveObjectText(key, ToJson(wrapper));
}

template <class T>
T PlayerPrefsEx::GetObject(const std::string& key, T defaultValue) {
  auto json = ReadObjectJson(key);
  if (!json) return defaultValue;
  T value{};
  if (!FromJson(*json, value, "Object file " + key)) {
    WarnUnreadable(key, "it does not hold the expected record");
    SetAside(key);
    return defaultValue;
  }
  return value;
}

}  // namespace ss

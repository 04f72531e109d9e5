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
  std::optional<T> value;
  ReadObject(key, [&](JsonView json) {
    T record{};
    if (!FromJson(json, record, "Object file " + key)) return false;
    value = std::move(record);
    return true;
  });
  return value ? std::move(*value) : std::move(defaultValue);
}

}  // namespace ss

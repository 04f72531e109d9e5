// Reading configuration assets into their records: the body of Resources::Load, apart from
// Resources.h so that only the files that load records take in the JSON library.
#pragma once

#include "platform/base/Log.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

template <class T>
const T* Resources::Load(const std::string& path) {
  static_assert(!std::is_same_v<T, Prefab>, "prefabs load with Resources::LoadPrefab");
  Resources& self = Current();
  const std::string typeName = TypeRegistry::SimpleName(typeid(T));
  auto key = Normalize(path);
  if (!key) {
    Log::Error("Resource path is not valid: \"" + path + "\" (" + typeName + ")");
    return nullptr;
  }
  if (const void* hit = self.FindConfig(typeid(T), *key)) return static_cast<const T*>(hit);
  auto text = self.ReadAsset(*key);
  if (!text) {
    Log::Error("Resource not found: " + *key + " (" + typeName + ")");
    return nullptr;
  }
  auto value = std::make_shared<T>();
  if (!FromJson(std::string_view(*text), *value, *key)) {
    Log::Error("Resource could not be read as " + typeName + ": " + *key);
    return nullptr;
  }
  return static_cast<const T*>(self.KeepConfig(typeid(T), *key, std::move(value)));
}

}  // namespace ss

// Glue between a component type's Fields(v) and prefab records.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace ss {

template <class T>
struct FieldIO {
  static void Read(Component&, const nlohmann::json&, PrefabReader&) {}
  static void Write(Component&, nlohmann::json&, PrefabWriter&) {}
};

template <class T>
bool RegisterComponent(const char* name) {
  ComponentType type;
  type.name = name;
  type.type = std::type_index(typeid(T));
  type.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  type.read = &FieldIO<T>::Read;
  type.write = &FieldIO<T>::Write;
  return TypeRegistry::Register(std::move(type));
}

}  // namespace ss

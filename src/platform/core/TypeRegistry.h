// Component types by name, for prefabs, cloning and opening screens by class name.
// A component type registers once, at namespace scope in its .cpp, with the macro of
// platform/core/FieldIO.h (which only .cpp files include: it brings the field readers):
//   SS_COMPONENT(Popup_Loading);
// Its Fields(v) declares what prefabs set and what cloning copies.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace ss {

class Component;
class PrefabReader;
class PrefabWriter;
struct PreparedRecord;

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;
  // Field values from a prefab's component record, and back (through the type's Fields).
  void (*read)(Component&, const nlohmann::json&, PrefabReader&) = nullptr;
  void (*write)(Component&, nlohmann::json&, PrefabWriter&) = nullptr;
  // The same records read once for a template, and set on each copy (see PreparedRecord in
  // FieldIO.h): prepare takes a component's records in the order they apply.
  void (*prepare)(const nlohmann::json* const*, size_t, PrefabReader&, PreparedRecord&) = nullptr;
  void (*apply)(Component&, const PreparedRecord&, PrefabReader&) = nullptr;
};

class TypeRegistry {
 public:
  static bool Register(ComponentType type);
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(std::type_index type);
  // The registered name of T; its C++ name without namespaces when T is not registered.
  template <class T>
  static std::string NameOf() {
    if (const ComponentType* t = Find(std::type_index(typeid(T)))) return t->name;
    return SimpleName(typeid(T));
  }
  static std::string NameOf(const Component& component);
  static std::string SimpleName(const std::type_info& type);
};

}  // namespace ss

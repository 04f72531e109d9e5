/*
 * Keeps the table of component types and answers lookups by name or by C++ type. Register moves
 * each description into the table and indexes it twice; both Find overloads return null for an
 * unknown key. NameOf falls back to the bare C++ class name.
 */
#include "platform/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Component.h"

namespace ss {

namespace {
struct Registry {
  // Owns the descriptions. Each sits in its own allocation, so the maps' pointers stay good when
  // the vector grows.
  std::vector<std::unique_ptr<ComponentType>> types;
  std::unordered_map<std::string, ComponentType*> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
};
Registry& Types() {
  // Built on first use, so registrations run during static initialisation find it ready whatever
  // their order.
  static Registry registry;
  return registry;
}
}  // namespace

bool TypeRegistry::Register(ComponentType type) {
  Registry& r = Types();
  if (r.byName.count(type.name)) {
    Log::Error("Component type registered twice: " + type.name);
    return false;
  }
  auto owned = std::make_unique<ComponentType>(std::move(type));
  r.byName[owned->name] = owned.get();
  r.byType[owned->type] = owned.get();
  r.types.push_back(std::move(owned));
  return true;
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
  auto& m = Types().byName;
  auto it = m.find(std::string(name));
  return it == m.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
  auto& m = Types().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

std::string TypeRegistry::NameOf(const Component& component) {
  if (const ComponentType* t = Find(std::type_index(typeid(component)))) return t->name;
  return SimpleName(typeid(component));
}

std::string TypeRegistry::SimpleName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // __cxa_demangle allocates with malloc, so the buffer is freed here.
  std::free(demangled);
  // Drop namespaces and enclosing classes: "ss::Popup_Loading" -> "Popup_Loading".
  size_t depth = 0, cut = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Separators inside template arguments are skipped: "ss::Box<ss::Item>" gives "Box<ss::Item>".
    if (c == '<') ++depth;
    if (c == '>' && depth) --depth;
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

}  // namespace ss

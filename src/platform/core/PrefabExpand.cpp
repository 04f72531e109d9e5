/*
 * Turns an object record and the prefabs it nests into one tree of Nodes. Expand starts from the
 * nested prefab's node, or a fresh one, and Apply lays the record on top, so outer documents
 * override inner ones. Names, flags and ids are merged at once, while transform and component
 * records are kept as pointers in the order they apply, each with the object its paths start from;
 * the documents must therefore outlive the tree. Faults are logged and noted in faulted_, and
 * expansion carries on with what is usable. Number then prepares the tree for a Builder.
 */
#include <algorithm>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/PrefabTree.h"
#include "platform/core/Resources.h"

namespace ss::prefab_tree {

using nlohmann::json;

std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTransformType(std::string_view type) {
  return type == "Transform" || type == kRectTransform;
}

// Returns 0, meaning no id, when "$id" is absent or is a negative number, a fraction or not a
// number.
uint64_t IdOf(const json& record) {
  auto it = record.find("$id");
  return it != record.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

// A colon counts only after the last slash: "A:B/C" is all path with no type. ":Button" gives an
// empty path, meaning the starting object. The results are views into the caller's string.
std::pair<std::string_view, std::string_view> SplitPath(std::string_view path) {
  while (!path.empty() && (path.front() == '@' || path.front() == '/')) path.remove_prefix(1);
  size_t colon = path.rfind(':');
  size_t slash = path.rfind('/');
  if (colon == std::string_view::npos || (slash != std::string_view::npos && slash > colon))
    return {path, {}};
  return {path.substr(0, colon), path.substr(colon + 1)};
}

// An absent key leaves the value alone, which lets an outer record override just the members it
// names.
template <class T>
void Expander::ReadMember(const json& record, const char* key, T& value,
                          const std::string& source) {
  auto it = record.find(key);
  if (it == record.end()) return;
  json_io::Trail trail(source);
  trail.Push(key);
  json_io::NoRefs refs;
  if (!json_io::ReadValue(JsonView(*it), value, refs, trail)) {
    json_io::WarnMismatch(trail, it->type_name(), json_io::Expected<T>());
    faulted_ = true;
  }
}

std::unique_ptr<Node> Expander::Expand(const json& record, Node* scope, const std::string& source,
                                       const std::string& defaultName) {
  std::unique_ptr<Node> node;
  if (!record.is_object()) {
    Log::Error(source + ": an object record is " + record.type_name() + ", not an object");
    faulted_ = true;
  } else if (auto nested = record.find("prefab"); nested != record.end()) {
    node = ExpandNested(*nested, source);
  }
  // Even a bad record yields a node, so `children` holds no null.
  if (!node) {
    node = std::make_unique<Node>();
    node->name = defaultName;
    node->source = source;
  }
  // Children receive their parent's scope, so a whole document shares one root for its paths. A
  // nested prefab is expanded with a null scope and so gets its own, while the record that nests
  // it is applied in the outer scope.
  if (!scope) scope = node.get();
  if (record.is_object()) Apply(*node, record, scope, source);
  return node;
}

std::unique_ptr<Node> Expander::ExpandNested(const json& value, const std::string& source) {
  if (!value.is_string()) {
    Log::Error(source + ": \"prefab\" must be a resource path");
    faulted_ = true;
    return nullptr;
  }
  const std::string& given = value.get_ref<const std::string&>();
  // Normalized so that different spellings of one path compare equal in the cycle check.
  std::string path = Resources::Normalize(given).value_or(given);
  // nesting_ holds only the documents now being expanded, so siblings may use the same prefab. If
  // A nests B and B nests A, the second A is refused and the log shows "A -> B -> A".
  if (std::find(nesting_.begin(), nesting_.end(), path) != nesting_.end()) {
    std::string chain;
    for (auto& p : nesting_) chain += p + " -> ";
    Log::Error("Prefab nesting cycle: " + chain + path + "; the inner copy is left out");
    faulted_ = true;
    return nullptr;
  }
  auto prefab = Resources::LoadPrefab(path);
  if (!prefab) {
    Log::Error(source + ": nested prefab " + path +
               " is missing; the object is made from its own record");
    faulted_ = true;
    return nullptr;
  }
  // The new nodes' layers point into this document's record.
  keep_.push_back(prefab);
  nesting_.push_back(path);
  auto node = Expand(prefab->record(), nullptr, prefab->path(), prefab->name());
  nesting_.pop_back();
  return node;
}

// Serves both an object's own record and an override without a type. Overrides come last so that
// they can name components and children this same record added.
void Expander::Apply(Node& node, const json& record, Node* scope, const std::string& source) {
  ReadMember(record, "name", node.name, source);
  ReadMember(record, "active", node.active, source);
  ReadMember(record, "layer", node.layer, source);
  ReadMember(record, "tag", node.tag, source);
  if (uint64_t id = IdOf(record)) node.id = id;
  if (auto it = record.find("transform"); it != record.end())
    AddTransformLayer(node, *it, scope, false, source);
  if (auto it = record.find("rect"); it != record.end())
    AddTransformLayer(node, *it, scope, true, source);
  if (auto it = record.find("components"); it != record.end()) {
    if (it->is_array()) {
      ApplyComponents(node, *it, scope, source);
    } else {
      Log::Error(source + ": \"components\" of " + node.name + " must be an array");
      faulted_ = true;
    }
  }
  if (auto it = record.find("children"); it != record.end()) {
    if (it->is_array()) {
      // Children are appended even if the nested prefab has one of the same name; changing that
      // one takes an override.
      for (const json& child : *it)
        node.children.push_back(Expand(child, scope, source, "GameObject"));
    } else {
      Log::Error(source + ": \"children\" of " + node.name + " must be an array");
      faulted_ = true;
    }
  }
  if (auto it = record.find("overrides"); it != record.end()) {
    if (it->is_object()) {
      ApplyOverrides(node, *it, scope, source);
    } else {
      Log::Error(source + ": \"overrides\" of " + node.name + " must be an object");
      faulted_ = true;
    }
  }
}

void Expander::AddTransformLayer(Node& node, const json& record, Node* scope, bool rect,
                                 const std::string& source) {
  if (!record.is_object()) {
    Log::Error(source + ": the placement of " + node.name + " must be an object");
    faulted_ = true;
    return;
  }
  // Once set, this stays: a later plain "Transform" record adds its values but the node remains a
  // rect.
  if (rect) node.rect = true;
  node.transform.push_back({&record, scope});
  if (uint64_t id = IdOf(record)) node.transformId = id;
}

// The n-th record of a type merges into the n-th component of that type the object already
// has; records beyond those add components.
void Expander::ApplyComponents(Node& node, const json& list, Node* scope,
                               const std::string& source) {
  // Counted before the loop, so records match only components from earlier records. Two records of
  // one type on an empty object therefore make two components.
  size_t existing = node.components.size();
  std::unordered_map<std::string, int> seen;
  for (const json& record : list) {
    auto type = record.is_object() ? record.find("type") : record.end();
    if (type == record.end() || !type->is_string()) {
      Log::Error(source + ": a component record of " + node.name +
                 " needs a \"type\" naming a component");
      faulted_ = true;
      continue;
    }
    const std::string& name = type->get_ref<const std::string&>();
    if (IsTransformType(name)) {
      AddTransformLayer(node, record, scope, name == kRectTransform, source);
      continue;
    }
    int nth = seen[name]++;
    ComponentSpec* match = nullptr;
    // nth drops only on a type match. With Light, Box, Light present, three Light records go to
    // index 0, index 2 and a new component.
    for (size_t i = 0; i < existing && !match; ++i)
      if (node.components[i].type == name && nth-- == 0) match = &node.components[i];
    if (match) {
      match->layers.push_back({&record, scope});
    } else {
      ComponentSpec part;
      part.type = name;
      part.layers.push_back({&record, scope});
      // Only an added component takes its id from the record; a merged one keeps the id it had.
      part.id = IdOf(record);
      node.components.push_back(std::move(part));
    }
  }
}

void Expander::ApplyOverrides(Node& node, const json& overrides, Node* scope,
                              const std::string& source) {
  // nlohmann::json keeps object keys sorted, so overrides apply in key order, not in the order
  // written: "A" comes before "A:Light".
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& key = it.key();
    auto [path, type] = SplitPath(key);
    Node* target = Find(node, path);
    if (!target) {
      Log::Warning(source + ": override \"" + key + "\" names no object below " + node.name);
      faulted_ = true;
      continue;
    }
    const json& value = it.value();
    if (!value.is_object()) {
      Log::Warning(source + ": override \"" + key + "\" must be an object");
      faulted_ = true;
      continue;
    }
    if (type.empty()) {
      // The value is a full object record here, so it may bring components, children and overrides
      // of its own.
      Apply(*target, value, scope, source);
    } else if (IsTransformType(type)) {
      AddTransformLayer(*target, value, scope, type == kRectTransform, source);
    } else {
      const std::string_view wanted = type;  // clang cannot capture a structured binding
      // Picks the first component of the type; unlike a "components" list, an override can't reach
      // the second.
      auto part = std::find_if(target->components.begin(), target->components.end(),
                               [&](const ComponentSpec& s) { return s.type == wanted; });
      if (part == target->components.end()) {
        Log::Warning(source + ": override \"" + key + "\" names no " + std::string(type) +
                     " component");
        faulted_ = true;
      } else {
        part->layers.push_back({&value, scope});
      }
    }
  }
}

// Matches one exact child name per step and returns the starting node for an empty path. The first
// child of a name is taken without backtracking, so a path through a second "Panel" isn't found.
Node* Expander::Find(Node& from, std::string_view path) {
  Node* current = &from;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    Node* next = nullptr;
    for (auto& child : current->children)
      if (child->name == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current;
}

// The counters run on through the recursion, so start them at 0. A root with two components and a
// child with one get indices 0 and 1 and slots 0, 1 and 2, leaving counts of 2 and 3.
void Number(Node& root, size_t& objects, size_t& parts) {
  root.index = objects++;
  for (auto& part : root.components) {
    part.slot = parts++;
    // Null for an unknown type; Create logs it and leaves the component out.
    part.registered = TypeRegistry::Find(part.type);
  }
  for (auto& child : root.children) Number(*child, objects, parts);
}

}  // namespace ss::prefab_tree

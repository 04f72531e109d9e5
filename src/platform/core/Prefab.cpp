#include "platform/core/Prefab.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/FieldIO.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"

namespace ss {

using nlohmann::json;

namespace {

constexpr const char* kRectTransform = "RectTransform";

struct Node;

// A record that sets values on a built object, with the object its paths start from.
struct Layer {
  const json* record;
  Node* scope;
};

struct ComponentSpec {
  std::string type;
  std::vector<Layer> layers;
  uint64_t id = 0;  // the original's, in copies of live objects
  const ComponentType* registered = nullptr;
  Component* live = nullptr;
};

// One object of a copy, with every record that applies to it, nested prefabs expanded.
struct Node {
  std::string name = "GameObject";
  bool active = true;
  int layer = 0;
  std::string tag = "Untagged";
  bool rect = false;
  std::vector<Layer> transform;
  uint64_t id = 0;
  uint64_t transformId = 0;
  std::vector<ComponentSpec> components;
  std::vector<std::unique_ptr<Node>> children;
  std::string source;  // the document that made it, for log lines
  GameObject* live = nullptr;
};

std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTransformType(std::string_view type) {
  return type == "Transform" || type == kRectTransform;
}

uint64_t IdOf(const json& record) {
  auto it = record.find("$id");
  return it != record.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

// "Panel/Start:Button" -> ("Panel/Start", "Button"); a leading "@" or "/" is dropped.
std::pair<std::string_view, std::string_view> SplitPath(std::string_view path) {
  while (!path.empty() && (path.front() == '@' || path.front() == '/')) path.remove_prefix(1);
  size_t colon = path.rfind(':');
  size_t slash = path.rfind('/');
  if (colon == std::string_view::npos || (slash != std::string_view::npos && slash > colon))
    return {path, {}};
  return {path.substr(0, colon), path.substr(colon + 1)};
}

template <class T>
void ReadMember(const json& record, const char* key, T& value, const std::string& source) {
  auto it = record.find(key);
  if (it == record.end()) return;
  json_io::Trail trail(source);
  trail.Push(key);
  json_io::NoRefs refs;
  json_io::ReadInto(*it, value, refs, trail);
}

// Turns prefab documents into one tree of Nodes.
class Expander {
 public:
  explicit Expander(std::string top) { nesting_.push_back(std::move(top)); }

  // `scope` is the object the record's paths start from; null makes the record's own object
  // that root (the top of a document).
  std::unique_ptr<Node> Expand(const json& record, Node* scope, const std::string& source,
                               const std::string& defaultName) {
    std::unique_ptr<Node> node;
    if (!record.is_object()) {
      Log::Error(source + ": an object record is " + record.type_name() + ", not an object");
    } else if (auto nested = record.find("prefab"); nested != record.end()) {
      node = ExpandNested(*nested, source);
    }
    if (!node) {
      node = std::make_unique<Node>();
      node->name = defaultName;
      node->source = source;
    }
    if (!scope) scope = node.get();
    if (record.is_object()) Apply(*node, record, scope, source);
    return node;
  }

 private:
  std::unique_ptr<Node> ExpandNested(const json& value, const std::string& source) {
    if (!value.is_string()) {
      Log::Error(source + ": \"prefab\" must be a resource path");
      return nullptr;
    }
    const std::string& given = value.get_ref<const std::string&>();
    std::string path = Resources::Normalize(given).value_or(given);
    if (std::find(nesting_.begin(), nesting_.end(), path) != nesting_.end()) {
      std::string chain;
      for (auto& p : nesting_) chain += p + " -> ";
      Log::Error("Prefab nesting cycle: " + chain + path + "; the inner copy is left out");
      return nullptr;
    }
    auto prefab = Resources::LoadPrefab(path);
    if (!prefab) {
      Log::Error(source + ": nested prefab " + path +
                 " is missing; the object is made from its own record");
      return nullptr;
    }
    keep_.push_back(prefab);
    nesting_.push_back(path);
    auto node = Expand(prefab->record(), nullptr, prefab->path(), prefab->name());
    nesting_.pop_back();
    return node;
  }

  void Apply(Node& node, const json& record, Node* scope, const std::string& source) {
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
      if (it->is_array())
        ApplyComponents(node, *it, scope, source);
      else
        Log::Error(source + ": \"components\" of " + node.name + " must be an array");
    }
    if (auto it = record.find("children"); it != record.end()) {
      if (it->is_array()) {
        for (const json& child : *it)
          node.children.push_back(Expand(child, scope, source, "GameObject"));
      } else {
        Log::Error(source + ": \"children\" of " + node.name + " must be an array");
      }
    }
    if (auto it = record.find("overrides"); it != record.end()) {
      if (it->is_object())
        ApplyOverrides(node, *it, scope, source);
      else
        Log::Error(source + ": \"overrides\" of " + node.name + " must be an object");
    }
  }

  void AddTransformLayer(Node& node, const json& record, Node* scope, bool rect,
                         const std::string& source) {
    if (!record.is_object()) {
      Log::Error(source + ": the placement of " + node.name + " must be an object");
      return;
    }
    if (rect) node.rect = true;
    node.transform.push_back({&record, scope});
    if (uint64_t id = IdOf(record)) node.transformId = id;
  }

  // The n-th record of a type merges into the n-th component of that type the object already
  // has; records beyond those add components.
  void ApplyComponents(Node& node, const json& list, Node* scope, const std::string& source) {
    size_t existing = node.components.size();
    std::unordered_map<std::string, int> seen;
    for (const json& record : list) {
      auto type = record.is_object() ? record.find("type") : record.end();
      if (type == record.end() || !type->is_string()) {
        Log::Error(source + ": a component record of " + node.name +
                   " needs a \"type\" naming a component");
        continue;
      }
      const std::string& name = type->get_ref<const std::string&>();
      if (IsTransformType(name)) {
        AddTransformLayer(node, record, scope, name == kRectTransform, source);
        continue;
      }
      int nth = seen[name]++;
      ComponentSpec* match = nullptr;
      for (size_t i = 0; i < existing && !match; ++i)
        if (node.components[i].type == name && nth-- == 0) match = &node.components[i];
      if (match) {
        match->layers.push_back({&record, scope});
      } else {
        ComponentSpec part;
        part.type = name;
        part.layers.push_back({&record, scope});
        part.id = IdOf(record);
        node.components.push_back(std::move(part));
      }
    }
  }

  void ApplyOverrides(Node& node, const json& overrides, Node* scope, const std::string& source) {
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string& key = it.key();
      auto [path, type] = SplitPath(key);
      Node* target = Find(node, path);
      if (!target) {
        Log::Warning(source + ": override \"" + key + "\" names no object below " + node.name);
        continue;
      }
      const json& value = it.value();
      if (!value.is_object()) {
        Log::Warning(source + ": override \"" + key + "\" must be an object");
        continue;
      }
      if (type.empty()) {
        Apply(*target, value, scope, source);
      } else if (IsTransformType(type)) {
        AddTransformLayer(*target, value, scope, type == kRectTransform, source);
      } else {
        const std::string_view wanted = type;  // clang cannot capture a structured binding
        auto part = std::find_if(target->components.begin(), target->components.end(),
                                 [&](const ComponentSpec& s) { return s.type == wanted; });
        if (part == target->components.end())
          Log::Warning(source + ": override \"" + key + "\" names no " + std::string(type) +
                       " component");
        else
          part->layers.push_back({&value, scope});
      }
    }
  }

  static Node* Find(Node& from, std::string_view path) {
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

  std::vector<std::string> nesting_;
  // Nested documents stay loaded while their records are in use.
  std::vector<std::shared_ptr<const Prefab>> keep_;
};

// Makes the objects of a Node tree and sets their fields; the reader of their references.
class Builder final : public PrefabReader {
 public:
  explicit Builder(Scene& scene) : scene_(scene) {}

  // Originals outside a copied tree, by id, that the copy's references keep pointing at.
  std::unordered_map<uint64_t, Ref<Object>> outside;

  // Every object and component exists before any field is set, so that references, forward
  // ones included, resolve as they are read. A root is made suspended.
  GameObject& Create(Node& node, GameObject* parent) {
    GameObject& go = scene_.CreateObject(node.name);
    node.live = &go;
    if (!parent) scene_.Suspend(go);
    if (node.rect) MakeRect(go, node);
    if (parent) go.transform().SetParent(&parent->transform(), false);
    go.SetLayer(node.layer);
    go.SetTag(node.tag);
    if (!node.active) go.SetActive(false);
    if (node.id) copies_[node.id] = &go;
    if (node.transformId) copies_[node.transformId] = &go.transform();
    for (auto& part : node.components) {
      part.registered = TypeRegistry::Find(part.type);
      if (!part.registered || !part.registered->create) {
        Log::Error(node.source + ": unknown component type " + part.type + " on " + node.name +
                   "; it is left out");
        continue;
      }
      std::unique_ptr<Component> made = part.registered->create();
      if (!made || dynamic_cast<Transform*>(made.get())) {
        Log::Error(node.source + ": " + part.type + " on " + node.name +
                   " is a transform; placement goes in \"transform\" or \"rect\"");
        continue;
      }
      part.live = go.AddComponentOwned(std::move(made));
      if (part.id) copies_[part.id] = part.live;
    }
    for (auto& child : node.children) Create(*child, &go);
    return go;
  }

  void SetFields(Node& node) {
    for (const Layer& layer : node.transform) {
      Bind(node, "transform", layer);
      ReadTransform(node.live->transform(), *layer.record);
    }
    for (auto& part : node.components) {
      if (!part.live) continue;
      for (const Layer& layer : part.layers) {
        Bind(node, part.type, layer);
        part.registered->read(*part.live, *layer.record, *this);
      }
    }
    for (auto& child : node.children) SetFields(*child);
  }

  Object* Copied(uint64_t id) const {
    auto it = copies_.find(id);
    return it == copies_.end() ? nullptr : it->second;
  }

  Object* ResolvePath(std::string_view path, const json_io::Trail& trail) override {
    if (path.empty() || path.front() != '@') {
      json_io::Warn(trail, "is \"" + std::string(path) +
                               "\"; a reference is a path from the root such as "
                               "\"@Panel/Start:Button\"");
      return nullptr;
    }
    if (!scopeRoot_) return nullptr;
    auto [objectPath, type] = SplitPath(path);
    Transform* t = objectPath.empty() ? &scopeRoot_->transform()
                                      : scopeRoot_->transform().Find(std::string(objectPath));
    if (!t) {
      json_io::Warn(trail, "names no object: \"" + std::string(path) + "\"");
      return nullptr;
    }
    if (type.empty()) return &t->gameObject();
    for (auto& c : t->gameObject().components())
      if (TypeRegistry::NameOf(*c) == type) return c.get();
    json_io::Warn(trail,
                  "names no " + std::string(type) + " component: \"" + std::string(path) + "\"");
    return nullptr;
  }

  Object* ResolveId(uint64_t id) override {
    if (Object* copy = Copied(id)) return copy;
    auto it = outside.find(id);
    return it == outside.end() ? nullptr : it->second.get();
  }

  std::string Where() const override { return where_; }

 private:
  void MakeRect(GameObject& go, const Node& node) {
    const ComponentType* type = TypeRegistry::Find(kRectTransform);
    std::unique_ptr<Component> made = type && type->create ? type->create() : nullptr;
    if (auto* t = dynamic_cast<Transform*>(made.get())) {
      made.release();
      go.SetTransform(std::unique_ptr<Transform>(t));
      return;
    }
    Log::Error(node.source + ": RectTransform is not a registered transform type; " + node.name +
               " keeps a plain transform");
  }

  void Bind(const Node& node, std::string_view type, const Layer& layer) {
    scopeRoot_ = layer.scope ? layer.scope->live : nullptr;
    where_ = node.source + " " + node.name + ":" + std::string(type);
  }

  void ReadTransform(Transform& t, const json& record) {
    json_io::Trail trail(where_);
    PrefabReader& refs = *this;
    const ComponentType* type =
        typeid(t) == typeid(Transform) ? nullptr : TypeRegistry::Find(std::type_index(typeid(t)));
    if (type && type->read)
      type->read(t, record, refs);
    else
      json_io::ReadRecord(record, t, refs, trail);
    if (auto it = record.find("euler"); it != record.end()) {
      Vector3 degrees(0);
      trail.Push("euler");
      if (json_io::ReadValue(*it, degrees, refs, trail))
        t.SetLocalEulerAngles(degrees);
      else
        json_io::WarnMismatch(trail, it->type_name(), "an object of x, y, z degrees");
    }
  }

  Scene& scene_;
  std::unordered_map<uint64_t, Object*> copies_;
  GameObject* scopeRoot_ = nullptr;
  std::string where_;
};

// Writes a live tree as an object record; the writer of its references.
class TreeWriter final : public PrefabWriter {
 public:
  // byId: references and objects carry instance ids (for copying); otherwise references are
  // paths from the root.
  TreeWriter(const GameObject& root, bool byId) : root_(&root.transform()), byId_(byId) {}

  std::unordered_map<uint64_t, Ref<Object>> outside;

  json Write(const GameObject& go) {
    json record = json::object();
    record["name"] = go.name();
    record["active"] = go.activeSelf();
    record["layer"] = go.layer();
    record["tag"] = go.tag();
    if (byId_) record["$id"] = go.InstanceId();

    Transform& t = go.transform();
    PrefabWriter& refs = *this;
    json placement;
    const ComponentType* rect =
        typeid(t) == typeid(Transform) ? nullptr : TypeRegistry::Find(std::type_index(typeid(t)));
    const char* key = "transform";
    if (rect && rect->write && rect->name == kRectTransform) {
      rect->write(t, placement, refs);
      key = "rect";
    } else {
      if (typeid(t) != typeid(Transform))
        Log::Warning("Copy of " + root_->gameObject().name() + ": the transform of " + go.name() +
                     " is copied as a plain transform");
      json_io::WriteRecord(placement, static_cast<const Transform&>(t), refs);
    }
    if (byId_) placement["$id"] = t.InstanceId();
    record[key] = std::move(placement);

    json components = json::array();
    for (auto& owned : go.components()) {
      Component& c = *owned;
      if (&c == &t || !c.IsAlive()) continue;
      const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(c)));
      if (!type || !type->write) {
        Log::Warning("Copy of " + root_->gameObject().name() + " leaves out " +
                     TypeRegistry::NameOf(c) + " on " + go.name() + ": the type is not registered");
        continue;
      }
      json fields;
      type->write(c, fields, refs);
      fields["type"] = type->name;
      if (byId_) fields["$id"] = c.InstanceId();
      components.push_back(std::move(fields));
    }
    if (!components.empty()) record["components"] = std::move(components);

    json children = json::array();
    for (Transform* child : t.children())
      if (!child->gameObject().destroying()) children.push_back(Write(child->gameObject()));
    if (!children.empty()) record["children"] = std::move(children);
    return record;
  }

  Code Encode(const Object* target) override {
    if (!target || !target->IsAlive()) return {};
    const GameObject* owner = dynamic_cast<const GameObject*>(target);
    const auto* component = dynamic_cast<const Component*>(target);
    if (component) owner = &component->gameObject();
    bool inside = owner && owner->transform().IsChildOf(root_);
    if (byId_) {
      if (!inside) outside.emplace(target->InstanceId(), Ref<Object>(const_cast<Object*>(target)));
      return {Code::Id, {}, target->InstanceId()};
    }
    if (!inside) return {};
    std::string path = "@" + PathOf(*owner);
    if (component) path += ":" + TypeRegistry::NameOf(*component);
    return {Code::Path, std::move(path), 0};
  }

 private:
  std::string PathOf(const GameObject& go) const {
    std::vector<const std::string*> names;
    for (const Transform* t = &go.transform(); t && t != root_; t = t->parent())
      names.push_back(&t->gameObject().name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (!path.empty()) path += '/';
      path += **it;
    }
    return path;
  }

  const Transform* root_;
  bool byId_;
};

void Place(GameObject& go, Transform* parent, bool worldPositionStays) {
  if (!parent) return;
  if (parent->gameObject().destroying()) {
    Log::Warning("Instantiate: the parent of " + go.name() +
                 " is being destroyed; it stays a root");
    return;
  }
  go.transform().SetParent(parent, worldPositionStays);
}

struct Copy {
  Ref<GameObject> root;
  Object* wanted = nullptr;
};

Copy CopyTree(const GameObject& original, Transform* parent, bool worldPositionStays,
              uint64_t wantedId) {
  Scene& scene = Runtime::Get().scene();
  GameObject* made = nullptr;
  try {
    TreeWriter writer(original, true);
    json record = writer.Write(original);
    Expander expander("copy of " + original.name());
    auto root = expander.Expand(record, nullptr, "copy of " + original.name(), original.name());
    Builder builder(scene);
    builder.outside = std::move(writer.outside);
    made = &builder.Create(*root, nullptr);
    builder.SetFields(*root);
    if (worldPositionStays) {
      const Transform& from = original.transform();
      Transform& to = made->transform();
      to.SetLocalPosition(from.position());
      to.SetLocalRotation(from.rotation());
      to.SetLocalScale(from.lossyScale());
    }
    Copy copy{Ref<GameObject>(made), wantedId ? builder.Copied(wantedId) : nullptr};
    Place(*made, parent, worldPositionStays);
    scene.Resume(*made);
    return copy;
  } catch (const std::exception& e) {
    Log::Error("Instantiate: copy of " + original.name() + " failed: " + e.what());
    if (made) scene.DestroyImmediate(*made);
    return {};
  }
}

}  // namespace

std::string PrefabReader::DescribeTarget(const Object& target) {
  if (auto* go = dynamic_cast<const GameObject*>(&target)) return "the object " + go->name();
  if (auto* c = dynamic_cast<const Component*>(&target))
    return "the " + TypeRegistry::NameOf(*c) + " of " + c->gameObject().name();
  return "an object of type " + TypeRegistry::SimpleName(typeid(target));
}

Prefab::Prefab(std::string path, json record)
    : path_(std::move(path)), record_(std::make_shared<const json>(std::move(record))) {
  auto name = record_->is_object() ? record_->find("name") : record_->end();
  name_ = name != record_->end() && name->is_string() ? name->get<std::string>() : LastPart(path_);
}

const json& Prefab::record() const {
  return *record_;
}

std::shared_ptr<const Prefab> Prefab::Parse(std::string path, std::string_view text) {
  json record;
  if (!json_io::Parse(text, record, path)) return nullptr;
  return FromRecord(std::move(path), std::move(record));
}

std::shared_ptr<const Prefab> Prefab::FromRecord(std::string path, json record) {
  if (!record.is_object()) {
    Log::Error(path + ": a prefab is an object record, not " + record.type_name());
    return nullptr;
  }
  return std::make_shared<const Prefab>(std::move(path), std::move(record));
}

Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
  Scene& scene = Runtime::Get().scene();
  GameObject* made = nullptr;
  try {
    Expander expander(prefab.path());
    auto root = expander.Expand(prefab.record(), nullptr, prefab.path(), prefab.name());
    Builder builder(scene);
    made = &builder.Create(*root, nullptr);
    builder.SetFields(*root);
    Ref<GameObject> copy(made);
    Place(*made, parent, worldPositionStays);
    scene.Resume(*made);
    return copy;
  } catch (const std::exception& e) {
    Log::Error("Instantiate: " + prefab.path() + " failed: " + e.what());
    if (made) scene.DestroyImmediate(*made);
    return {};
  }
}

Ref<GameObject> Instantiate(const Ref<GameObject>& original, Transform* parent,
                            bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: the original object is gone");
    return {};
  }
  return CopyTree(*original, parent, worldPositionStays, 0).root;
}

namespace detail {
Object* InstantiateFor(const Component* part, Transform* parent, bool worldPositionStays) {
  if (!part || !part->IsAlive()) {
    Log::Error("Instantiate: the original component is gone");
    return nullptr;
  }
  return CopyTree(part->gameObject(), parent, worldPositionStays, part->InstanceId()).wanted;
}
}  // namespace detail

json ToPrefabRecord(const GameObject& root) {
  return TreeWriter(root, false).Write(root);
}

bool InstantiateScene(const std::string& path) {
  auto key = Resources::Normalize(path);
  if (!key || !Resources::Exists(*key)) {
    Log::Error("Scene asset not found: \"" + path + "\"");
    return false;
  }
  auto text = Resources::LoadText(*key);
  json document;
  if (!text || !json_io::Parse(*text, document, *key)) return false;
  std::vector<const json*> records;
  if (document.is_object() && document.contains("objects")) {
    const json& objects = document["objects"];
    if (!objects.is_array()) {
      Log::Error(*key + ": \"objects\" of a scene must be an array");
      return false;
    }
    for (const json& record : objects) records.push_back(&record);
  } else if (document.is_object()) {
    records.push_back(&document);
  } else {
    Log::Error(*key + ": a scene is an object, not " + document.type_name());
    return false;
  }

  Scene& scene = Runtime::Get().scene();
  std::vector<Ref<GameObject>> made;
  try {
    Expander expander(*key);
    Builder builder(scene);
    std::vector<std::unique_ptr<Node>> roots;
    for (const json* record : records) {
      roots.push_back(expander.Expand(*record, nullptr, *key, "GameObject"));
      made.emplace_back(builder.Create(*roots.back(), nullptr));
    }
    for (auto& root : roots) builder.SetFields(*root);
  } catch (const std::exception& e) {
    Log::Error("Scene " + *key + " could not be built: " + e.what());
    for (auto& go : made)
      if (go) scene.DestroyImmediate(*go);
    return false;
  }
  // Every root exists before the first of them wakes.
  for (auto& go : made)
    if (go) scene.Resume(*go);
  return true;
}

}  // namespace ss

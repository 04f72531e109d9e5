#include "platform/core/FieldIO.h"
#include "platform/core/Log.h"
#include "platform/core/PrefabTree.h"
#include "platform/core/Scene.h"

namespace ss::prefab_tree {

using nlohmann::json;

Builder::Builder(Scene& scene, size_t objects, size_t parts)
    : scene_(scene), objects_(objects, nullptr), parts_(parts, nullptr) {}

GameObject& Builder::Create(const Node& node, GameObject* parent) {
  GameObject& go = scene_.CreateObject(node.name);
  objects_[node.index] = &go;
  if (!parent) scene_.Suspend(go);
  if (node.rect) MakeRect(go, node);
  if (parent) go.transform().SetParent(&parent->transform(), false);
  go.SetLayer(node.layer);
  go.SetTag(node.tag);
  if (!node.active) go.SetActive(false);
  if (node.id) copies_[node.id] = &go;
  if (node.transformId) copies_[node.transformId] = &go.transform();
  for (const auto& part : node.components) {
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
    Component* live = go.AddComponentOwned(std::move(made));
    parts_[part.slot] = live;
    if (part.id) copies_[part.id] = live;
  }
  for (const auto& child : node.children) Create(*child, &go);
  return go;
}

void Builder::SetFields(const Node& node) {
  GameObject* go = objects_[node.index];
  for (const Layer& layer : node.transform) {
    Bind(node, "transform", layer);
    ReadTransform(go->transform(), *layer.record);
  }
  for (const auto& part : node.components) {
    Component* live = parts_[part.slot];
    if (!live) continue;
    for (const Layer& layer : part.layers) {
      Bind(node, part.type, layer);
      part.registered->read(*live, *layer.record, *this);
    }
  }
  for (const auto& child : node.children) SetFields(*child);
}

Object* Builder::Copied(uint64_t id) const {
  auto it = copies_.find(id);
  return it == copies_.end() ? nullptr : it->second;
}

Object* Builder::ResolvePath(std::string_view path, const json_io::Trail& trail) {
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

Object* Builder::ResolveId(uint64_t id) {
  if (Object* copy = Copied(id)) return copy;
  auto it = outside.find(id);
  return it == outside.end() ? nullptr : it->second.get();
}

std::string Builder::Where() const {
  if (!where_) return {};
  return where_->source + " " + where_->name + ":" + std::string(whereType_);
}

void Builder::MakeRect(GameObject& go, const Node& node) {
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

void Builder::Bind(const Node& node, std::string_view type, const Layer& layer) {
  scopeRoot_ = layer.scope ? objects_[layer.scope->index] : nullptr;
  where_ = &node;
  whereType_ = type;
}

void Builder::ReadTransform(Transform& t, const json& record) {
  json_io::Trail trail = TrailHere();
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

void Place(GameObject& go, Transform* parent, bool worldPositionStays) {
  if (!parent) return;
  if (parent->gameObject().destroying()) {
    Log::Warning("Instantiate: the parent of " + go.name() +
                 " is being destroyed; it stays a root");
    return;
  }
  go.transform().SetParent(parent, worldPositionStays);
}

}  // namespace ss::prefab_tree

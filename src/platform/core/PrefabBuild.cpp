/*
 * Builds live objects from a numbered Node tree in two walks: Create makes the objects and
 * components and files them in tables by Node::index and ComponentSpec::slot, then SetFields reads
 * the records into them. While a record is read, the Builder resolves its references, and Bind has
 * set which object its paths start from and what log lines name. Prepare is an optional earlier
 * pass that reads records once into values that copies share; SetFields uses those where present
 * and the raw records otherwise. Number must have run before any of this, and its counts size the
 * Builder's tables.
 */
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/PrefabTree.h"
#include "platform/core/Scene.h"

namespace ss::prefab_tree {

using nlohmann::json;

// The tables start out null, and a part that stays null marks a component Create left out. They
// are indexed without a bounds check, so the counts must come from the same tree.
Builder::Builder(Scene& scene, size_t objects, size_t parts)
    : scene_(scene), objects_(objects, nullptr), parts_(parts, nullptr) {}

GameObject& Builder::Create(const Node& node, GameObject* parent) {
  GameObject& go = scene_.CreateObject(node.name);
  objects_[node.index] = &go;
  // Only the root is suspended here; CopyTree resumes it once fields and parent are set.
  if (!parent) scene_.Suspend(go);
  // MakeRect hands the object another transform, so it runs before the parent link is made and
  // before copies_ records the transform's address.
  if (node.rect) MakeRect(go, node);
  if (parent) go.transform().SetParent(&parent->transform(), false);
  go.SetLayer(node.layer);
  go.SetTag(node.tag);
  if (!node.active) go.SetActive(false);
  // Id 0 means the record carried none. Other ids lead from an original to its copy, which is how
  // ResolveId redirects references inside the tree.
  if (node.id) copies_[node.id] = &go;
  if (node.transformId) copies_[node.transformId] = &go.transform();
  for (const auto& part : node.components) {
    if (!part.registered || !part.registered->create) {
      Log::Error(node.source + ": unknown component type " + part.type + " on " + node.name +
                 "; it is left out");
      continue;
    }
    std::unique_ptr<Component> made = part.registered->create();
    // The Expander diverts transforms by their two known names; the cast also catches a type
    // registered under another name that derives from Transform.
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
  Transform& t = go->transform();
  // The prepared placement fits only an exact Transform. For a derived type the records are read
  // again, so that its own reader sees them. Only the parts some record named are set; the others
  // stay as the new object has them.
  if (node.placement && typeid(t) == typeid(Transform)) {
    const PreparedPlacement& p = *node.placement;
    if (p.hasPosition) t.SetLocalPosition(p.position);
    if (p.hasRotation) t.SetLocalRotation(p.rotation);
    if (p.hasScale) t.SetLocalScale(p.scale);
  } else {
    // Layers run in the order they were added, so where two set the same field the later one wins.
    for (const Layer& layer : node.transform) {
      Bind(node, "transform", layer);
      ReadTransform(t, *layer.record);
    }
  }
  for (const auto& part : node.components) {
    Component* live = parts_[part.slot];
    if (!live) continue;
    // One apply call covers all the layers. It starts in the first layer's scope, and BindLayer
    // can switch scope during the call because part_ is set; clearing part_ afterwards turns
    // BindLayer into a no-op.
    if (part.prepared && !part.layers.empty()) {
      Bind(node, part.type, part.layers.front());
      part_ = &part;
      part.registered->apply(*live, *part.prepared, *this);
      part_ = nullptr;
      continue;
    }
    for (const Layer& layer : part.layers) {
      Bind(node, part.type, layer);
      part.registered->read(*live, *layer.record, *this);
    }
  }
  for (const auto& child : node.children) SetFields(*child);
}

void Builder::BindLayer(size_t layer) {
  if (!part_ || layer >= part_->layers.size()) return;
  const Node* scope = part_->layers[layer].scope;
  scopeRoot_ = scope ? objects_[scope->index] : nullptr;
}

namespace {
// The reader of records being prepared: they hold no reference that is resolved, and log
// lines name the record as a copy's reader does.
class PreparingReader final : public PrefabReader {
 public:
  PreparingReader(const Node& node, std::string_view type) : node_(node), type_(type) {}
  Object* ResolvePath(std::string_view, const json_io::Trail&) override { return nullptr; }
  Object* ResolveId(uint64_t) override { return nullptr; }
  std::string Where() const override {
    return node_.source + " " + node_.name + ":" + std::string(type_);
  }

 private:
  const Node& node_;
  // A view, like the reference above it: the node and the type name must outlive the reader.
  std::string_view type_;
};

// A plain transform's records read in their order into a loose transform, as a copy's reader
// reads them (fields, then "euler"). True when that logged something.
bool PreparePlacement(Node& node) {
  if (node.rect || node.transform.empty()) return false;
  PreparingReader reader(node, "transform");
  field_io_detail::NotingWhere where{&reader};
  json_io::Trail trail(&where, &field_io_detail::NotingWhere::Describe);
  json_io::NoRefs noRefs;
  // Gathers the result of all layers. Its values alone can't tell "set to the default" from "not
  // mentioned", hence the three flags.
  Transform loose;
  auto placement = std::make_shared<PreparedPlacement>();
  for (const Layer& layer : node.transform) {
    const json& record = *layer.record;
    json_io::ReadRecord(JsonView(record), loose, noRefs, trail);
    placement->hasPosition = placement->hasPosition || record.contains("position");
    placement->hasRotation = placement->hasRotation || record.contains("rotation");
    placement->hasScale = placement->hasScale || record.contains("scale");
    if (auto it = record.find("euler"); it != record.end()) {
      Vector3 degrees(0);
      trail.Push("euler");
      if (json_io::ReadValue(JsonView(*it), degrees, noRefs, trail)) {
        loose.SetLocalEulerAngles(degrees);
        placement->hasRotation = true;
      } else {
        json_io::WarnMismatch(trail, it->type_name(), "an object of x, y, z degrees");
      }
      trail.Pop();
    }
  }
  // Taken after the last layer. With positions x=1 then x=5 and a scale of 2 in the first record
  // only, this keeps x=5 and scale 2, and hasRotation stays false.
  placement->position = loose.localPosition();
  placement->rotation = loose.localRotation();
  placement->scale = loose.localScale();
  node.placement = std::move(placement);
  return where.noted;
}
}  // namespace

// Needs Number first, since it relies on part.registered.
bool Prepare(Node& root) {
  bool warned = PreparePlacement(root);
  for (auto& part : root.components) {
    const ComponentType* type = part.registered;
    // Such a part keeps a null prepared, which makes SetFields read its layers for each copy.
    if (!type || !type->create || !type->prepare || !type->apply || IsTransformType(part.type))
      continue;
    std::vector<const json*> records;
    records.reserve(part.layers.size());
    // Same order as part.layers, which is what BindLayer's number indexes.
    for (const Layer& layer : part.layers) records.push_back(layer.record);
    auto prepared = std::make_shared<PreparedRecord>();
    PreparingReader reader(root, part.type);
    type->prepare(records.data(), records.size(), reader, *prepared);
    warned = warned || prepared->warned;
    part.prepared = std::move(prepared);
  }
  // The call stands left of the || so that it runs even when warned is already true; the other way
  // round, the remaining children would go unprepared.
  for (auto& child : root.children) warned = Prepare(*child) || warned;
  return warned;
}

Object* Builder::Copied(uint64_t id) const {
  auto it = copies_.find(id);
  return it == copies_.end() ? nullptr : it->second;
}

// "@Panel/Start:Button" gives the Button on Start, "@Panel" the object itself, and "@" alone the
// scope's root object. Failures return null.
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
  // The registered name must match exactly, so a derived type doesn't count; of several matches
  // the first wins.
  for (auto& c : t->gameObject().components())
    if (TypeRegistry::NameOf(*c) == type) return c.get();
  json_io::Warn(trail,
                "names no " + std::string(type) + " component: \"" + std::string(path) + "\"");
  return nullptr;
}

// Copies come first, so a reference within the tree moves to the copy while one leading out keeps
// its original.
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
  // The cast yields null for a null pointer too, so an unregistered type, a missing factory and a
  // non-transform all reach the error below.
  if (auto* t = dynamic_cast<Transform*>(made.get())) {
    // Both pointers name the same object; without the release it would have two owners and be
    // deleted twice.
    made.release();
    go.SetTransform(std::unique_ptr<Transform>(t));
    return;
  }
  Log::Error(node.source + ": RectTransform is not a registered transform type; " + node.name +
             " keeps a plain transform");
}

// Call before each read, and only after Create has filled objects_. The type is kept as a view, so
// its string must last through the read.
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
    json_io::ReadRecord(JsonView(record), t, refs, trail);
  // Read after the record's fields, so "euler" beats "rotation" within one record.
  if (auto it = record.find("euler"); it != record.end()) {
    Vector3 degrees(0);
    trail.Push("euler");
    if (json_io::ReadValue(JsonView(*it), degrees, refs, trail))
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

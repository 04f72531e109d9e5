/*
 * Turns a live GameObject and everything below it into one JSON record. Write recurses through the
 * children and hands each component to the write function registered for its type, passing this
 * writer along as the PrefabWriter. Encode turns an object reference into a code, using PathOf
 * when references are paths. The byId_ flag chooses between instance ids, which are also stamped
 * into the records, and paths relative to root_.
 */
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/PrefabTree.h"

namespace ss::prefab_tree {

using nlohmann::json;

json TreeWriter::Write(const GameObject& go) {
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
  // Any other Transform subclass takes the else branch and keeps only the plain transform's
  // fields.
  if (rect && rect->write && rect->name == kRectTransform) {
    rect->write(t, placement, refs);
    key = "rect";
  } else {
    if (typeid(t) != typeid(Transform))
      Log::Warning("Copy of " + root_->gameObject().name() + ": the transform of " + go.name() +
                   " is copied as a plain transform");
    json_io::WriteRecord(JsonWriter(placement), static_cast<const Transform&>(t), refs);
  }
  if (byId_) placement["$id"] = t.InstanceId();
  record[key] = std::move(placement);

  json components = json::array();
  for (auto& owned : go.components()) {
    Component& c = *owned;
    // The transform is already in the record under its own key.
    if (&c == &t || !c.IsAlive()) continue;
    const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(c)));
    if (!type || !type->write) {
      Log::Warning("Copy of " + root_->gameObject().name() + " leaves out " +
                   TypeRegistry::NameOf(c) + " on " + go.name() + ": the type is not registered");
      continue;
    }
    // Starts as JSON null; setting "type" below makes it an object even when the component wrote
    // no fields.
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

PrefabWriter::Code TreeWriter::Encode(const Object* target) {
  if (!target || !target->IsAlive()) return {};
  const GameObject* owner = dynamic_cast<const GameObject*>(target);
  const auto* component = dynamic_cast<const Component*>(target);
  if (component) owner = &component->gameObject();
  // A target that is neither a GameObject nor a Component has no owner and counts as outside.
  bool inside = owner && owner->transform().IsChildOf(root_);
  if (byId_) {
    // The id is returned either way; emplace keeps one entry per outside object, however often it
    // is referenced.
    if (!inside) outside.emplace(target->InstanceId(), Ref<Object>(const_cast<Object*>(target)));
    return {Code::Id, {}, target->InstanceId()};
  }
  if (!inside) return {};
  // A component on Arm under Body under the root gives "@Body/Arm:" plus its type name; the root
  // object itself is just "@".
  std::string path = "@" + PathOf(*owner);
  if (component) path += ":" + TypeRegistry::NameOf(*component);
  return {Code::Path, std::move(path), 0};
}

std::string TreeWriter::PathOf(const GameObject& go) const {
  std::vector<const std::string*> names;
  // Climbs from the object towards root_, whose own name is left out, so the names are joined in
  // reverse.
  for (const Transform* t = &go.transform(); t && t != root_; t = t->parent())
    names.push_back(&t->gameObject().name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

}  // namespace ss::prefab_tree

namespace ss {

nlohmann::json ToPrefabRecord(const GameObject& root) {
  return prefab_tree::TreeWriter(root, false).Write(root);
}

}  // namespace ss

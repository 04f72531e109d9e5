// Prefabs: JSON trees of objects with components, copied into the scene.
//
// An object record:
//   {"name": "Play", "active": true, "layer": 5, "tag": "Untagged",
//    "transform": {"position": {"x":0,"y":1,"z":0}, "rotation": {"x":0,"y":0,"z":0,"w":1},
//                  "scale": {...}, "euler": {"x":0,"y":90,"z":0}}
//      or "rect": {...the RectTransform's fields...},
//    "components": [{"type": "Button", "interactable": false, "target": "@Panel/Start:Image"}],
//    "children": [ ...object records... ]}
// Every key may be left out. "euler" sets the rotation from degrees, for hand-written assets.
// "rect" gives the object the registered "RectTransform" type instead of a plain transform.
// A component record names a registered type; its other members are that type's fields (a
// field that is itself named "type" is written "type_": {"type": "Image", "type_": 1}).
// References are paths from the root of the document they are written in (see FieldIO.h).
//
// {"prefab": "UI/Button", ...} makes the object a copy of another prefab, changed by the rest
// of the record: name, active, layer, tag and transform/rect replace the nested root's;
// "components" merge into the nested root's components of the same type (the first record of
// a type into the first such component, the second into the second) or add new ones;
// "children" are added after the nested ones; and
//   "overrides": {"Label:Text": {"text": "Play"}, "Icon": {"active": false}}
// sets fields below the nested root: a path of names, then ":" and a component type, or no
// type for the object's own members. References in the nested prefab stay relative to its
// root; references in the overriding record are relative to the outer document.
//
// Copies are built suspended: every object, component, field and reference is in place
// before the first Awake, then the tree wakes in tree order. A component type that is not
// registered is logged and left out; the rest of the copy still loads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>

#include "platform/core/Component.h"

namespace ss {

namespace prefab_tree {
struct ExpandedPrefab;
}

class Prefab {
 public:
  // Null (logged) when the text is not JSON or not an object record.
  static std::shared_ptr<const Prefab> Parse(std::string path, std::string_view text);
  static std::shared_ptr<const Prefab> FromRecord(std::string path, nlohmann::json record);

  // The resource path it was loaded from.
  const std::string& path() const { return path_; }
  // The name its copies get: the record's "name", else the last part of its path.
  const std::string& name() const { return name_; }
  const nlohmann::json& record() const;

  Prefab(std::string path, nlohmann::json record);
  ~Prefab();

  // The record with its nested prefabs expanded, made on the first copy and used by the next
  // ones while every nested prefab is still the one the running Runtime's resources give for
  // its path (checked again after ForgetExpansions or in another Runtime). A prefab read from
  // a file is shared by every Runtime of the process (see Resources::LoadPrefab), on any thread.
  std::shared_ptr<const prefab_tree::ExpandedPrefab> Expanded() const;
  // Makes every prefab expand again on its next copy; called when resource texts may have
  // changed.
  static void ForgetExpansions();
  // Goes up with every ForgetExpansions: a cache of what resources held (a folder listing, a
  // loaded template) is stale once it differs from the value the cache was made at.
  static std::uint64_t Generation();

 private:
  std::string path_;
  std::string name_;
  std::shared_ptr<const nlohmann::json> record_;  // shared by copies of the Prefab
  mutable std::mutex expandedMutex_;
  mutable std::shared_ptr<const prefab_tree::ExpandedPrefab> expanded_;
  mutable uint64_t expandedAt_ = 0;
  mutable const void* expandedFor_ = nullptr;  // the Resources its nested prefabs came from
};

// Builds a copy of the prefab under `parent` (a scene root when null). With
// worldPositionStays the template's placement is kept in world space; otherwise it is taken
// as local to the parent. The copy's root has the template's name.
Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent = nullptr,
                            bool worldPositionStays = false);

// Copies a live object and its children: the name, active flag, layer, tag, placement and
// every registered component's fields. References into the original tree point into the
// copy; references to objects outside it keep pointing at them. The copy gets the original's
// local placement under `parent`, or keeps its world placement with worldPositionStays.
Ref<GameObject> Instantiate(const Ref<GameObject>& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);

namespace detail {
// Copies part's object as above and returns the copy of `part`; null (logged) without one.
Object* InstantiateFor(const Component* part, Transform* parent, bool worldPositionStays);
}  // namespace detail

// Copies a component's object and returns the same component in the copy.
template <class T>
requires std::is_base_of_v<Component, T> Ref<T> Instantiate(const Ref<T>& original,
                                                            Transform* parent = nullptr,
                                                            bool worldPositionStays = false) {
  Object* copy = detail::InstantiateFor(original.get(), parent, worldPositionStays);
  return Ref<T>(dynamic_cast<T*>(copy));
}

// The prefab record of a live tree, references written as paths from its root (a reference
// to an object outside the tree is written as null). For debug dumps and tools; paths are
// exact only where sibling names are distinct.
nlohmann::json ToPrefabRecord(const GameObject& root);

// Instantiates the roots of a scene asset, {"objects": [object records...]}, in order; every
// root is built before any of them wakes. An asset that is a single object record makes one
// root. False when there is no such asset or it cannot be read.
bool InstantiateScene(const std::string& path);

}  // namespace ss

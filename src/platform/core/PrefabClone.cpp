// Copies of live objects: the tree is written with instance ids, expanded and built again.
#include "platform/base/Log.h"
#include "platform/core/PrefabTree.h"
#include "platform/core/Runtime.h"

namespace ss {

using nlohmann::json;
using namespace prefab_tree;

namespace {

// `wanted` is the copy of the component asked for by id, or null when none was asked for or the
// copy failed.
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
    // The tree's layers point into this record, so it must outlive `root` and the builder's work.
    json record = writer.Write(original);
    Expander expander("copy of " + original.name());
    auto root = expander.Expand(record, nullptr, "copy of " + original.name(), original.name());
    size_t objects = 0, parts = 0;
    Number(*root, objects, parts);
    Builder builder(scene, objects, parts);
    // Write has filled this map; SetFields needs it to resolve references that lead out of the
    // tree.
    builder.outside = std::move(writer.outside);
    made = &builder.Create(*root, nullptr);
    builder.SetFields(*root);
    // The copy has no parent yet, so its local values are its world values. An original at x=2
    // under an unrotated, unscaled parent at x=10 gives 12 here, before Place attaches the copy.
    if (worldPositionStays) {
      const Transform& from = original.transform();
      Transform& to = made->transform();
      to.SetLocalPosition(from.position());
      to.SetLocalRotation(from.rotation());
      to.SetLocalScale(from.lossyScale());
    }
    Copy copy{Ref<GameObject>(made), wantedId ? builder.Copied(wantedId) : nullptr};
    Place(*made, parent, worldPositionStays);
    // Comes last, so that the copy is resumed with its fields and parent in place.
    scene.Resume(*made);
    return copy;
  } catch (const std::exception& e) {
    Log::Error("Instantiate: copy of " + original.name() + " failed: " + e.what());
    if (made) scene.DestroyImmediate(*made);
    return {};
  }
}

}  // namespace

Ref<GameObject> Instantiate(const Ref<GameObject>& original, Transform* parent,
                            bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: the original object is gone");
    return {};
  }
  return CopyTree(*original, parent, worldPositionStays, 0).root;
}

namespace detail {
// Copies the whole object that owns the component, then returns the matching component of the
// copy.
Object* InstantiateFor(const Component* part, Transform* parent, bool worldPositionStays) {
  if (!part || !part->IsAlive()) {
    Log::Error("Instantiate: the original component is gone");
    return nullptr;
  }
  return CopyTree(part->gameObject(), parent, worldPositionStays, part->InstanceId()).wanted;
}
}  // namespace detail

}  // namespace ss

/*
 * Clones and destroys scene objects through the platform's Instantiate and the helpers in
 * TransformEx.
 */
#include "ui/GameObjectEx.h"

#include "platform/core/Prefab.h"
#include "ui/TransformEx.h"

namespace ss::GameObjectEx {

Ref<GameObject> Clone(const Ref<GameObject>& object, bool copyParent, bool copyTransform) {
  if (!object) return {};
  Ref<GameObject> copy = Instantiate(object);
  if (!copy) return {};
  copy->SetName(object->name());
  // The parent is set before the placement is copied, because local values are relative to the
  // parent and changing it afterwards could alter them.
  if (copyParent) copy->transform().SetParent(object->transform().parent(), true);
  if (copyTransform) TransformEx::CopyValuesFrom(copy->transform(), object->transform());
  return copy;
}

void DestroyNow(GameObject& object) {
  TransformEx::DestroyNow(object.transform());
}

}  // namespace ss::GameObjectEx

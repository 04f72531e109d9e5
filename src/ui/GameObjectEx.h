// Helpers on scene objects: clones that keep the name, component look-ups with options.
#pragma once

#include "platform/core/GameObject.h"

namespace ss::GameObjectEx {

// A copy with the original's name; optionally under the same parent and with the same local
// placement.
Ref<GameObject> Clone(const Ref<GameObject>& object, bool copyParent = true,
                      bool copyTransform = true);

// The same component on a clone of its object.
template <class T>
Ref<T> Clone(const Ref<T>& component, bool copyParent = true, bool copyTransform = true) {
  if (!component) return {};
  auto copy = Clone(Ref<GameObject>(component->gameObject()), copyParent, copyTransform);
  return copy ? copy->template GetComponent<T>() : Ref<T>();
}

template <class T>
Ref<T> GetComponent(const GameObject& object, bool includeChildren, bool includeInactive = false) {
  if (!includeChildren) return object.GetComponent<T>();
  return object.GetComponentInChildren<T>(includeInactive);
}

void DestroyNow(GameObject& object);

}  // namespace ss::GameObjectEx

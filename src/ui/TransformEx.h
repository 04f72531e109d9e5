// Helpers on transforms; those that change their first argument return it, so calls chain.
#pragma once

#include "platform/core/Transform.h"

namespace ss::TransformEx {

// Detaches, deactivates and destroys the object at the end of the frame.
void DestroyNow(Transform& transform);
// 0 removes nothing; a negative count removes every child from startIndex on; a positive
// count removes that many, fewer at the end.
Transform& RemoveChildren(Transform& transform, int startIndex = 0, int count = -1);
Transform& SetChilderenActive(Transform& transform, bool active);
// Local placement (and rectangle values, for interface rectangles) of another transform.
Transform& CopyValuesFrom(Transform& transform, const Transform& source);

// The component T on the child at `index`; none when there is no such child or component.
template <class T>
Ref<T> GetChild(const Transform& transform, int index) {
  Transform* child = transform.GetChild(index);
  return child ? child->gameObject().GetComponent<T>() : Ref<T>();
}

}  // namespace ss::TransformEx

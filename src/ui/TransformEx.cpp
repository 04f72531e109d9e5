/*
 * Removal goes through DestroyNow, which takes the object out of its parent at once although its
 * destruction comes later, so the remaining children can be counted and indexed straight after the
 * call.
 */
#include "ui/TransformEx.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace ss::TransformEx {

void DestroyNow(Transform& transform) {
  GameObject& go = transform.gameObject();
  transform.SetParent(nullptr, true);
  go.SetActive(false);
  Destroy(Ref<GameObject>(go));
}

Transform& RemoveChildren(Transform& transform, int startIndex, int count) {
  if (count == 0) return transform;
  startIndex = std::max(startIndex, 0);
  // With 5 children, a start of 3 and a count of 4, the end is min(5, 7) = 5, so children 3 and 4
  // go.
  int end =
      count < 0 ? transform.childCount() : std::min(transform.childCount(), startIndex + count);
  // Collected first: detaching changes the indices.
  std::vector<Transform*> doomed;
  for (int i = startIndex; i < end; ++i) doomed.push_back(transform.GetChild(i));
  for (Transform* child : doomed) DestroyNow(*child);
  return transform;
}

Transform& SetChilderenActive(Transform& transform, bool active) {
  TransformList children = transform.children();
  for (Transform* child : children) child->gameObject().SetActive(active);
  return transform;
}

Transform& CopyValuesFrom(Transform& transform, const Transform& source) {
  transform.CopyFrom(source);
  return transform;
}

}  // namespace ss::TransformEx

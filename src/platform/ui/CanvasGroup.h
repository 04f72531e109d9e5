// A canvas group fades and switches off a whole part of the interface at once. The values an
// element sees are those of every enabled group on it and above it: alphas multiply, and it is
// interactable or blocks raycasts only when every group says so. A group with
// ignoreParentGroups set stops the walk: groups above it no longer count.
#pragma once

#include "platform/core/Component.h"

namespace ss {

struct CanvasGroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  bool IsBehaviour() const override { return false; }

  // What the groups on and above the object add up to.
  static CanvasGroupState Effective(const GameObject& object);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }
};

}  // namespace ss

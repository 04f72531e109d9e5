// Sits on the content of a scroll view and switches off the rows (or the rows' children)
// that lie outside the viewport, so long lists draw and lay out only what can be seen. The
// content's parent is the viewport. It checks when enabled and then four times a second.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class RectTransform;

class UIScrollOptimizer : public Component {
 public:
  enum class ScrollDirection { Horisontal = 0, Vertical = 1 };

  static constexpr float kInterval = 0.25f;

  // Widens the kept range on the far side only: below the viewport, or to its right.
  Vector2 extraOffset{0, 0};
  // Switch the children of each row rather than the row itself, so a layout group above
  // keeps the row's place.
  bool manageChild = true;
  ScrollDirection scrollDirection = ScrollDirection::Vertical;

  Ref<RectTransform> rectTransform;  // the content
  Ref<RectTransform> parent;         // the viewport

  // Switches every row on or off by whether it lies in view now.
  void Check();

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("extraOffset", extraOffset);
    v("manageChild", manageChild);
    v("scrollDirection", scrollDirection);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FindRects();
  bool InView(const RectTransform& row) const;
  Routine Recheck();

  RoutineHandle recheck_;
};

}  // namespace ss

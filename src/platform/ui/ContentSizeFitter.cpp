/*
 * Late in each frame, fits the object's own rectangle, axis by axis, to the minimum or preferred
 * size reported by LayoutRebuilder, unless an enabled layout group on the same object already does
 * so.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::Awake() {
  RectTransform::Require(gameObject());
}

void ContentSizeFitter::LateUpdate() {
  // A layout group on the same object fits it as part of its own layout pass.
  for (auto& group : gameObject().GetComponents<LayoutGroup>())
    if (group->enabled()) return;
  RectTransform& rt = RectTransform::Require(gameObject());
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    LayoutSizes s = LayoutRebuilder::Sizes(rt, axis);
    float want = mode == FitMode::MinSize ? s.min : s.preferred;
    // Setting only on a difference leaves a rectangle that already fits untouched frame after
    // frame.
    if (rt.rect().size()[axis] != want)
      rt.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), want);
  }
}

}  // namespace ss

/*
 * Runs a row layout again when something it depends on has changed. Each LateUpdate collects the
 * group's settings, its size and its children's sizes into a flat list of floats, compares that
 * with the list kept from the last layout and, when they differ, has LayoutRebuilder redo the
 * subtree.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(HorizontalLayoutGroup);
SS_COMPONENT(VerticalLayoutGroup);

RectTransform& LayoutGroup::rectTransform() const {
  return RectTransform::Require(gameObject());
}

void LayoutGroup::Awake() {
  RectTransform::Require(gameObject());
}

void LayoutGroup::OnEnable() {
  // A signature holds at least nine values, so an empty one matches nothing and the next
  // LateUpdate lays out.
  lastSignature_.clear();
}

std::vector<float> LayoutGroup::Signature() const {
  RectTransform& rt = rectTransform();
  Vector2 size = rt.rect().size();
  std::vector<float> sig{
      size.x,
      size.y,
      spacing,
      static_cast<float>(padding.left),
      static_cast<float>(padding.right),
      static_cast<float>(padding.top),
      static_cast<float>(padding.bottom),
      static_cast<float>(childAlignment),
      static_cast<float>(childControlWidth + 2 * childControlHeight + 4 * childForceExpandWidth +
                         8 * childForceExpandHeight)};
  for (Transform* child : rt.children()) {
    auto* c = dynamic_cast<RectTransform*>(child);
    if (!c) continue;
    bool part = LayoutRebuilder::TakesPartInLayout(*c);
    sig.push_back(part ? 1.0f : 0.0f);
    if (!part) continue;
    for (int axis = 0; axis < 2; ++axis) {
      bool controlled = axis == 0 ? childControlWidth : childControlHeight;
      if (controlled) {
        LayoutSizes s = LayoutRebuilder::Sizes(*c, axis);
        sig.insert(sig.end(), {s.min, s.preferred, s.flexible});
      } else {
        sig.push_back(c->rect().size()[axis]);
      }
    }
  }
  return sig;
}

void LayoutGroup::LateUpdate() {
  std::vector<float> sig = Signature();
  if (sig == lastSignature_) return;
  LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransform());
  // Taken again because the rebuild can change the group's own size or its children's; keeping the
  // earlier list would set off another rebuild next frame.
  lastSignature_ = Signature();
}

}  // namespace ss

#include "ui/UIScrollOptimizer.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UIScrollOptimizer);

void UIScrollOptimizer::FindRects() {
  if (!rectTransform)
    rectTransform = Ref<RectTransform>(dynamic_cast<RectTransform*>(&transform()));
  if (!parent) parent = Ref<RectTransform>(dynamic_cast<RectTransform*>(transform().parent()));
}

// Found here rather than at the first frame, so the check made on enabling already works.
void UIScrollOptimizer::Awake() {
  FindRects();
}

void UIScrollOptimizer::OnEnable() {
  recheck_.Stop();
  recheck_ = StartRoutine(Recheck());
}

void UIScrollOptimizer::OnDisable() {
  recheck_.Stop();
}

// Real time: a list on a paused screen still scrolls.
Routine UIScrollOptimizer::Recheck() {
  for (;;) {
    Check();
    co_await WaitRealSeconds{kInterval};
  }
}

bool UIScrollOptimizer::InView(const RectTransform& row) const {
  Vector2 content = rectTransform->anchoredPosition();
  Vector2 a = row.anchoredPosition();
  Rect r = row.rect();
  Rect viewport = parent->rect();
  if (scrollDirection == ScrollDirection::Vertical)
    return a.y - r.height + content.y < 0 &&
           a.y + content.y + (viewport.height + extraOffset.y) > 0;
  return a.x + r.width + content.x > 0 && a.x + content.x - (viewport.width + extraOffset.x) < 0;
}

void UIScrollOptimizer::Check() {
  FindRects();
  if (!rectTransform || !parent) return;
  // A copy: rows switched on may change the content under us.
  TransformList rows = rectTransform->children();
  for (Transform* child : rows) {
    auto* row = dynamic_cast<RectTransform*>(child);
    if (!row || row->gameObject().destroying()) continue;
    bool visible = InView(*row);
    if (manageChild) {
      TransformList parts = row->children();
      for (Transform* part : parts) {
        GameObject& go = part->gameObject();
        if (go.activeSelf() != visible) go.SetActive(visible);
      }
    } else if (row->gameObject().activeSelf() != visible) {
      row->gameObject().SetActive(visible);
    }
  }
}

}  // namespace ss

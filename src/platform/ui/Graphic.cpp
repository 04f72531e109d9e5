/*
 * Gives graphics their rectangle, effective colour, canvas lookup and default hit test, reading
 * the transform and canvas groups anew at each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace ss {

void Graphic::Awake() {
  RectTransform::Require(gameObject());
}

RectTransform& Graphic::rectTransform() const {
  return RectTransform::Require(gameObject());
}

Color Graphic::drawColor() const {
  Color c = color * tint_;
  // With a white tint, an alpha of 0.8, fade 0.5 and group alpha 0.5 draw at 0.2.
  c.a *= fadeAlpha_ * CanvasGroup::Effective(gameObject()).alpha;
  return c;
}

Ref<Canvas> Graphic::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
  return {};
}

bool Graphic::Raycast(Vector2 screen) const {
  return rectTransform().ContainsScreenPoint(screen);
}

}  // namespace ss

// The base of everything the interface draws: a colour over the element's rectangle, and
// whether it catches pointer raycasts. Selectables tint their target graphic by state and
// toggles fade their check mark; both sit on top of the authored colour, so the authored
// colour survives every state change.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  float fadeAlpha() const { return fadeAlpha_; }
  void SetFadeAlpha(float alpha) { fadeAlpha_ = Clamp01(alpha); }

  // The colour it is drawn with: colour × tint, the alpha also × fade × canvas groups.
  Color drawColor() const;
  float effectiveAlpha() const { return drawColor().a; }

  RectTransform& rectTransform() const;
  // The nearest enabled canvas on or above it; none when it is not under a canvas.
  Ref<Canvas> canvas() const;
  // Whether a screen point hits it; the rectangle by default.
  virtual bool Raycast(Vector2 screen) const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
  }

 protected:
  void Awake() override;

 private:
  Color tint_ = Color::White();
  float fadeAlpha_ = 1;
};

}  // namespace ss

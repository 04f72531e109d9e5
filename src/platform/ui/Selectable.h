// The base of the interactive controls. A selectable is interactable when its own flag is set
// and every canvas group above it allows interaction; it tints its target graphic by state
// (normal, pressed, disabled) at once. Hover and keyboard selection colours are kept for
// authored data, but a touch game has no hover, so they are not shown. With a pressedScale
// below 1 the control also shrinks to that share of its size while it is held (quickly in,
// a little slower back out), on the unscaled clock so it works under a paused game.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/ui/EventInterfaces.h"

namespace ss {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;

  template <class V>
  void Fields(V& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
    v("fadeDuration", fadeDuration);
  }
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Pressed, Disabled };

  Ref<Graphic> targetGraphic;  // found on the same object when not set
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  float pressedScale = 1;
  static constexpr float kPressSeconds = 0.06f, kReleaseSeconds = 0.12f;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and the canvas groups above it.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  // Applies the state colour to the target graphic now.
  void RefreshState();

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("interactable", interactable_);
    v("targetGraphic", targetGraphic);
    v("transition", transition);
    v("colors", colors);
    v("pressedScale", pressedScale);
  }
  // The share of its size the press gives it now (1 when not pressed and settled).
  float pressFactor() const { return pressFactor_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Keeps the tint in step with canvas groups that change under it.
  void LateUpdate() override;

 private:
  void SetPressFactor(float factor);

  bool interactable_ = true;
  bool pressed_ = false;
  float pressFactor_ = 1;
};

}  // namespace ss

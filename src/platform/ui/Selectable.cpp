/*
 * Drives the look of a pressable control from the pressed flag set by pointer events and the
 * combined interactable state. State changes made here repaint the tint at once, while LateUpdate
 * repaints it and walks the press scale towards its target. pressFactor_ records the share of the
 * object's scale that belongs to the press, so that share can be divided out again.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace ss {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  RefreshState();
}

void Selectable::OnDisable() {
  // Undoes the press in one step, without the gradual release.
  pressed_ = false;
  SetPressFactor(1);
  if (targetGraphic && transition == Transition::ColorTint) targetGraphic->SetTint(Color::White());
}

void Selectable::LateUpdate() {
  RefreshState();
  float target = currentSelectionState() == SelectionState::Pressed ? pressedScale : 1;
  if (pressFactor_ == target) return;
  // Moves at a steady rate that covers the whole press in kPressSeconds (kReleaseSeconds back).
  float span = std::abs(1 - pressedScale);
  float seconds = target < pressFactor_ ? kPressSeconds : kReleaseSeconds;
  // With pressedScale 0.9 the span is 0.1, so a frame of 0.015 s moves 0.1 * 0.015 / 0.06 = 0.025
  // while pressing. A zero span would give no movement, so it steps by 1.
  float step = span > 0 ? span * Time::unscaledDeltaTime() / seconds : 1;
  float next = pressFactor_ < target ? std::min(target, pressFactor_ + step)
                                     : std::max(target, pressFactor_ - step);
  SetPressFactor(next);
}

void Selectable::SetPressFactor(float factor) {
  // Zero and below are refused because the next change divides by the stored factor.
  if (factor == pressFactor_ || factor <= 0) return;
  // Other animations may scale the control too, so the press multiplies whatever scale it has.
  transform().SetLocalScale(transform().localScale() * (factor / pressFactor_));
  pressFactor_ = factor;
}

void Selectable::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // Otherwise the control could show as pressed once it is interactable again.
  if (!interactable) pressed_ = false;
  RefreshState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::Effective(gameObject()).interactable;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::RefreshState() {
  if (!targetGraphic || transition != Transition::ColorTint) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      c = colors.normalColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  float m = colors.colorMultiplier;
  targetGraphic->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Cleared without an interactable check, so a press that was blocked midway still ends.
  pressed_ = false;
  RefreshState();
}

}  // namespace ss

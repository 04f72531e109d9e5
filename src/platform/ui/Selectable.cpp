/*
 * Chooses one of three states from its own flag, the canvas groups and the press flag, then pushes
 * the matching colour to the target graphic. Pointer events and flag changes refresh the tint at
 * once, and LateUpdate repeats the work each frame.
 */
#include "platform/ui/Selectable.h"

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
  // Dropping the press here keeps the control from coming back pressed if it is disabled while
  // held.
  pressed_ = false;
  if (targetGraphic && transition == Transition::ColorTint) targetGraphic->SetTint(Color::White());
}

void Selectable::LateUpdate() {
  RefreshState();
}

void Selectable::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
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
  // The multiplier scales alpha too: at 2, the default disabled colour's 0.5 alpha becomes 1.
  targetGraphic->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // There is no interactable check, so a press still ends if the control was locked while held.
  pressed_ = false;
  RefreshState();
}

}  // namespace ss

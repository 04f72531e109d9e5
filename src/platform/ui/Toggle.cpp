/*
 * Keeps the on/off value, the check mark and the group in step. Clicks and both setters go through
 * Set, which may refuse a change, and enabling or disabling joins or leaves the group while group_
 * itself is kept.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace ss {

SS_COMPONENT(Toggle);

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetGroup(group_);
  ApplyGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (registeredWith_) registeredWith_->UnregisterToggle(*this);
  registeredWith_.reset();
}

void Toggle::SetGroup(const Ref<ToggleGroup>& group) {
  group_ = group;
  if (registeredWith_ != group_ && registeredWith_) registeredWith_->UnregisterToggle(*this);
  registeredWith_.reset();
  if (group_ && isActiveAndEnabled()) {
    group_->RegisterToggle(*this);
    registeredWith_ = group_;
    // Joining a group with a toggle on already keeps only one on.
    if (isOn_) group_->NotifyToggleOn(*this, false);
  }
}

bool Toggle::InActiveGroup() const {
  return group_ && group_->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  // The last toggle on in a strict group stays on.
  if (!on && InActiveGroup() && !group_->allowSwitchOff && !group_->AnyOtherOn(*this)) return;
  isOn_ = on;
  ApplyGraphic();
  // isOn_ is already true here, so when the group switches the others off, their own check in Set
  // finds this one on and lets them go.
  if (on && InActiveGroup()) group_->NotifyToggleOn(*this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ApplyGraphic() {
  if (graphic) graphic->SetFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace ss

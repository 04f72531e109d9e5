/*
 * Holds references to the enabled toggles that registered and enforces exclusivity by calling
 * their setters. Those setters ask the group back through AnyOtherOn, so a toggle must be marked
 * on before it calls NotifyToggleOn.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Toggle.h"

namespace ss {

SS_COMPONENT(ToggleGroup);

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  Ref<Toggle> ref(toggle);
  if (std::find(toggles_.begin(), toggles_.end(), ref) == toggles_.end()) toggles_.push_back(ref);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  // Expired references are swept out along with the leaving toggle.
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

// Returns a copy, so a change handler that enables or disables toggles cannot invalidate the loop
// of a caller.
std::vector<Ref<Toggle>> ToggleGroup::Live() const {
  std::vector<Ref<Toggle>> out;
  for (auto& t : toggles_)
    if (t && t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (auto& t : Live()) {
    if (t.get() == &toggle || !t->isOn()) continue;
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& t : Live())
    if (t->isOn()) return true;
  return false;
}

bool ToggleGroup::AnyOtherOn(const Toggle& toggle) const {
  for (auto& t : Live())
    if (t.get() != &toggle && t->isOn()) return true;
  return false;
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<Ref<Toggle>> out;
  for (auto& t : Live())
    if (t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allowed = allowSwitchOff;
  // Lifted for the loop, since Set would otherwise refuse to turn off the last toggle that is on.
  allowSwitchOff = true;
  for (auto& t : Live()) {
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = allowed;
}

}  // namespace ss

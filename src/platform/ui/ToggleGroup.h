// Toggles that share a group are exclusive: turning one on turns the others off. Unless
// allowSwitchOff is set, the toggle that is on cannot be turned off by itself. The group does
// not switch any toggle on by itself.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace ss {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  bool IsBehaviour() const override { return false; }

  // Turns every other toggle of the group off, with or without their notifications.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  bool AnyTogglesOn() const;
  bool AnyOtherOn(const Toggle& toggle) const;
  std::vector<Ref<Toggle>> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("allowSwitchOff", allowSwitchOff);
  }

 private:
  std::vector<Ref<Toggle>> Live() const;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace ss

// An on/off switch. A click flips it; onValueChanged hears every change made by a click or by
// SetIsOn, never one made by SetIsOnWithoutNotify (screens set their toggles from stored
// settings that way before they attach their handlers). The check mark graphic is faded out
// while off. In a group, turning one on turns the others off.
#pragma once

#include "platform/base/Event.h"
#include "platform/ui/Selectable.h"

namespace ss {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  Ref<ToggleGroup> group() const { return group_; }
  void SetGroup(const Ref<ToggleGroup>& group);

  void OnPointerClick(PointerEventData& data) override;

  template <class V>
  void Fields(V& v) {
    Selectable::Fields(v);
    v("isOn", isOn_);
    v("graphic", graphic);
    v("group", group_);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(bool on, bool notify);
  void ApplyGraphic();
  bool InActiveGroup() const;

  bool isOn_ = true;
  Ref<ToggleGroup> group_;
  Ref<ToggleGroup> registeredWith_;
};

}  // namespace ss

// The age and privacy consent: a checkbox, an agree button usable only while it is ticked,
// and a link to the privacy policy. The back key cannot dismiss it.
#pragma once

#include "shell/GameState.h"

namespace ss {

class Button;
class Toggle;

class Popup_AgeRestriction : public GameState {
 public:
  Ref<Toggle> acceptToggle;
  Ref<Button> agreeButton;
  Ref<Button> privacePolicyButton;

  Ref<Popup_AgeRestriction> Setup();
  void Back() override {}

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("acceptToggle", acceptToggle);
    v("agreeButton", agreeButton);
    v("privacePolicyButton", privacePolicyButton);
  }

 private:
  bool agreed_ = false;
};

}  // namespace ss

// A plain popup with a close button and, optionally, an OK button; it answers false for close
// (and the back key) and true for OK, once, then closes. The menus' popups that are still
// being built use it through their own template names.
#pragma once

#include <functional>

#include "platform/ui/Button.h"
#include "shell/GameState.h"

namespace ss {

class UiPopupPlaceholder : public GameState {
 public:
  Ref<Button> closeButton;
  Ref<Button> okButton;

  UiPopupPlaceholder& Setup(std::function<void(bool)> onAnswer);
  void Answer(bool yes);
  void Back() override { Answer(false); }

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("closeButton", closeButton);
    v("okButton", okButton);
  }

 protected:
  void Start() override;

 private:
  std::function<void(bool)> onAnswer_;
  bool answered_ = false;
};

}  // namespace ss

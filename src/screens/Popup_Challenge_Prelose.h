// The last chance of a challenge run about to be lost: an ad lets the run go on; no-thanks
// and the back key give it up. The callback hears the outcome once.
#pragma once

#include <functional>

#include "shell/GameState.h"

namespace ss {

class AdButton;
class Button;

class Popup_Challenge_Prelose : public GameState {
 public:
  Ref<AdButton> adButton;
  Ref<Button> nothankButton;  // may be unassigned
  std::function<void(bool)> callbackFunc;

  Ref<Popup_Challenge_Prelose> Setup(std::function<void(bool keepmove)> callback);
  void Close(bool keepmove);
  void Back() override { Close(false); }

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("adButton", adButton);
    v("nothankButton", nothankButton);
  }

 protected:
  void Start() override;

 private:
  bool closed_ = false;
};

}  // namespace ss

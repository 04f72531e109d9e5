// The star rating. Star button i gives the rating i + 1 through SetRate; send closes and, for 3
// stars or more, opens the store's review page; close ("LATER" once a star is chosen) only
// closes. onCloseFunc runs once the popup is closed, however it closed.
#pragma once

#include <functional>
#include <vector>

#include "shell/GameState.h"

namespace ss {

class Button;

class Popup_Rateus : public GameState {
 public:
  std::vector<Ref<GameObject>> stars;  // the lit star pictures, in order
  std::vector<Ref<Button>> starButtons;
  Ref<Button> closeButton;
  Ref<Button> sendButton;
  std::function<void()> onCloseFunc;

  static constexpr const char* kLaterText = "LATER";

  Ref<Popup_Rateus> Setup(std::function<void()> onClose);
  void SetRate(int value);
  void Back() override;

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("stars", stars);
    v("starButtons", starButtons);
    v("closeButton", closeButton);
    v("sendButton", sendButton);
  }

 protected:
  void Start() override;

 private:
  void LightStars(int count);
  bool closed_ = false;
};

}  // namespace ss

// The loading popup: stays on top of every screen while anyone has asked for it. Every
// Show needs one Hide; the popup closes when the last request is released.
#pragma once

#include "shell/GameState.h"

namespace ss {

class Button;

class Popup_Loading : public GameState {
 public:
  Ref<GameObject> defaultObject;
  Ref<GameObject> updateObject;
  Ref<Button> updateButton;

  static void Show();
  static void Hide();
  static Ref<Popup_Loading> instance();
  static int count();

  // The back key is ignored while loading.
  void Back() override {}

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("defaultObject", defaultObject);
    v("updateObject", updateObject);
    v("updateButton", updateButton);
  }

 protected:
  void Start() override;
  void Update() override;
};

struct Loading {
  static void Show() { Popup_Loading::Show(); }
  static void Hide() { Popup_Loading::Hide(); }
};

}  // namespace ss

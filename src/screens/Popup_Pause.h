// Leaving a run: home or resume. Exactly one answer per popup, by a button or by the back
// key (which resumes).
#pragma once

#include <functional>

#include "shell/GameState.h"

namespace ss {

class Button;

class Popup_Pause : public GameState {
 public:
  Ref<Button> homeButton;
  Ref<Button> resumeButton;

  // onClose(true): leave the run; onClose(false): go on.
  Ref<Popup_Pause> Setup(std::function<void(bool goHome)> onClose);
  void Back() override;

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("homeButton", homeButton);
    v("resumeButton", resumeButton);
  }

 protected:
  void Start() override;

 private:
  void Close(bool goHome);
  std::function<void(bool)> onClose_;
  bool answered_ = false;
};

}  // namespace ss

// The screen after a lost campaign run: names the failed level, shows how far along the
// track the run got, and offers try again (same level) or skipping the level for a rewarded
// ad. Shown with the lose sound 2 s after it opens; an interstitial is asked for 2 s later.
#pragma once

#include <functional>

#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/AdButton.h"
#include "shell/GameState.h"
#include "ui/UIProgressBar.h"

namespace ss {

class State_Lose : public GameState {
 public:
  static constexpr float kShowDelay = 2;
  static constexpr float kInterstitialDelay = 2;
  static constexpr int kVibrateMilliseconds = 150;

  Ref<Text> levelLabel;
  Ref<Text> progressLabel;
  Ref<UIProgressBar> progressBar;
  Ref<Button> tryAgainButton;
  Ref<AdButton> adButton;

  // onClose(isSkip): false after try again, true after a watched skip ad.
  State_Lose& Setup(std::function<void(bool)> onClose);
  void Back() override;

  // How much of the track was passed, in whole percent (halves to even); 0 for a track
  // without length.
  static int Percent(float passed, float length);

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("levelLabel", levelLabel);
    v("progressLabel", progressLabel);
    v("progressBar", progressBar);
    v("tryAgainButton", tryAgainButton);
    v("adButton", adButton);
  }

 protected:
  void Start() override;

 private:
  Routine Run();
  void TryAgain();
  std::function<void(bool)> onClose_;
};

}  // namespace ss

// The main menu: the campaign level, the road to the next campaign chest, and the buttons
// for a run, the settings, the challenges, the lucky spin and the one-time social bonus.
// Opening it builds the current campaign level behind it, so start goes straight into play.
// The back key asks whether to quit.
#pragma once

#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/UiCampaignLevelRoad.h"
#include "shell/GameState.h"

namespace ss {

class State_Main : public GameState {
 public:
  static constexpr int kSocialGems = 300;
  static constexpr float kRoadDelay = 1.5f;
  static constexpr float kShowDelay = 0.5f;

  Ref<Text> LevelNumber;
  Ref<Button> settingsButton;
  Ref<Button> startButton;
  Ref<Button> challengeButton;
  Ref<GameObject> challengeButtonLocked;
  Ref<Button> luckyButton;
  Ref<GameObject> luckyButtonLocked;
  Ref<UiCampaignLevelRoad> campaignLevelRoad;
  Ref<Button> instaButton;

  void Back() override;

  // The button handlers, callable by tests as a click would.
  void OnChallengeClick();
  void OnLuckyClick();
  void OnInstaClick();

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("LevelNumber", LevelNumber);
    v("settingsButton", settingsButton);
    v("startButton", startButton);
    v("challengeButton", challengeButton);
    v("challengeButtonLocked", challengeButtonLocked);
    v("luckyButton", luckyButton);
    v("luckyButtonLocked", luckyButtonLocked);
    v("campaignLevelRoad", campaignLevelRoad);
    v("instaButton", instaButton);
  }

 protected:
  void Start() override;

 private:
  Routine Run();
  void RefreshLocks();
};

}  // namespace ss

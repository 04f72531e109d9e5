// The screen after a won run, in both modes: names the level, offers the win reward plainly
// or multiplied by a rewarded ad, credits it once, and on closing hands back to the mode
// rules (which open the main menu). Shown 2 s after it opens, with an interstitial asked
// for 2 s later.
#pragma once

#include <functional>

#include "advertising/PimAd.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/AdButton.h"
#include "screens/UiCampaignLevelRoad.h"
#include "shell/GameState.h"

namespace ss {

class State_Win : public GameState {
 public:
  static constexpr float kShowDelay = 2;
  static constexpr float kInterstitialDelay = 2;
  static constexpr int kPlainParticles = 12;
  static constexpr int kMultipliedParticles = 25;

  Ref<Text> levelLabel;
  Ref<AdButton> adButton;
  Ref<Button> noButton;
  Ref<Button> nextButton;
  Ref<ParticleSystem> particles;
  Ref<Text> winGemReward;
  Ref<UiCampaignLevelRoad> campaignLevelRoad;

  std::function<void()> onCloseFun;
  bool alreadyGotReward = false;
  PimAd::AdPlace* adPlace = nullptr;
  int winAmount = 0;

  State_Win& Setup(std::function<void()> onClose, int winAmount);
  void OnLoseItClick();
  void OnAdNextClick();
  void Back() override;
  Routine MultiplyRewardAnimation(int winReward, int multipliedReward);

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("levelLabel", levelLabel);
    v("adButton", adButton);
    v("noButton", noButton);
    v("nextButton", nextButton);
    v("particles", particles);
    v("winGemReward", winGemReward);
    v("campaignLevelRoad", campaignLevelRoad);
  }

 protected:
  void Start() override;

 private:
  Routine Run();
  std::string Gate() const;
  void ClaimWithAd();
  void ClaimPlain();
};

}  // namespace ss

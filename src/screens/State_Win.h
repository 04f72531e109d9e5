// The screen after a won run, in both modes: names the level, offers the win reward plainly
// or multiplied by a rewarded ad, credits it once, and on closing hands back to the mode
// rules (which open the main menu). Shown 2 s after it opens, with an interstitial asked
// for 2 s later unless the claim's rewarded ad is showing then.
//
// Once the player has chosen an outcome (the plain reward or a watched ad), or the screen has
// closed, every button only closes. A watched ad always pays, also when the screen closed while it
// played; when the plain reward was taken while the ad was showing, the ad pays what the multiplied
// reward adds to it, so a win never pays more than the multiplied reward.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "advertising/PimAd.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/AdButton.h"
#include "screens/UiCampaignLevelRoad.h"
#include "shell/GameState.h"
#include "ui/UiConfetti.h"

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
  Ref<UiConfetti> confetti;  // thrown up as the screen shows; may be empty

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
    v("confetti", confetti);
  }

 protected:
  void Start() override;

 private:
  // What this win has credited; shared with the claim ad's answer, which may outlive the
  // screen.
  struct Paid {
    bool plain = false;       // winAmount under "win"
    bool multiplied = false;  // the ad place's share on top of it
  };
  // The claim ad's success: credits what the ad adds to what was paid, then shows it when the
  // screen is still there.
  static void OnAdWatched(const Ref<State_Win>& self, const std::shared_ptr<Paid>& paid, int amount,
                          int factor, const std::string& gate, const std::string& placeName);

  Routine Run();
  std::string Gate() const;
  void ShowMultipliedClaim(int factor);
  void ClaimPlain();
  // After an outcome is chosen: the claim button closes like the others.
  void ChooseOutcome();

  std::shared_ptr<Paid> paid_ = std::make_shared<Paid>();
  bool closed_ = false;  // Back has run
};

}  // namespace ss

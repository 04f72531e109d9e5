/*
 * Shows the win reward, credits it through one of two claims and then returns control to the mode
 * rules. Run picks the buttons by whether a rewarded ad is ready: claim and decline if so, a plain
 * next button if not. Both claims set alreadyGotReward, which turns later presses of next or
 * decline into a plain close. Closing goes through Back, which saves the profile and calls the
 * stored callback.
 */
#include "screens/State_Win.h"
#include "platform/core/FieldIO.h"

#include <algorithm>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "profile/Profile.h"
#include "rewards/UiParticleResourcePresenter.h"
#include "services/AudioManager.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(State_Win);

namespace {
void SetShown(const Ref<Button>& button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}
void PlayEffect(const std::string& path) {
  AudioManager::PlaySound(AudioClip::Load(path), 1);
}
}  // namespace

State_Win& State_Win::Setup(std::function<void()> onClose, int amount) {
  onCloseFun = std::move(onClose);
  winAmount = amount;
  if (winGemReward) winGemReward->text = std::to_string(amount);
  return *this;
}

std::string State_Win::Gate() const {
  return PlayModel::level().isChallenging ? "challenge" : "level";
}

void State_Win::Start() {
  StartRoutine(Run());
}

Routine State_Win::Run() {
  if (levelLabel)
    levelLabel->text = "LEVEL " + std::to_string(PlayModel::level().index) + "\nCOMPLETED";
  auto& places = PimConfig::AdPlaces();
  // Points into the configuration and must be set before the ad button is wired, because
  // ClaimWithAd reads the factor and name through it.
  adPlace = PlayModel::level().isChallenging ? &places.winClaimChallenge : &places.winClaim;
  // Read once: an ad that becomes ready later does not change the buttons.
  const bool ready = PimAd::Rewarded::IsReady();
  if (adButton) adButton->gameObject().SetActive(ready);
  SetShown(noButton, ready);
  SetShown(nextButton, !ready);
  Ref<State_Win> self(this);
  if (nextButton)
    nextButton->onClick.AddListener([self] {
      if (self) self->OnAdNextClick();
    });
  if (noButton)
    noButton->onClick.AddListener([self] {
      if (self) self->OnLoseItClick();
    });
  if (campaignLevelRoad) campaignLevelRoad->Setup(false, 2.8f);
  if (adButton)
    adButton->Setup("Claim x" + std::to_string(adPlace->reward), *adPlace,
                    [self] {
                      if (self) self->ClaimWithAd();
                    },
                    {});
  co_await WaitSeconds{kShowDelay};
  PlayEffect(PimFactory::Sounds().win);
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  co_await WaitSeconds{kInterstitialDelay};
  PimAd::Show(PimConfig::AdPlaces().winInterst);
}

void State_Win::ClaimWithAd() {
  const int factor = adPlace->reward;
  // The animation only changes the label; the gems are credited in full below, whatever it has
  // reached.
  StartRoutine(MultiplyRewardAnimation(winAmount, winAmount * factor));
  if (adButton) adButton->gameObject().SetActive(false);
  SetShown(noButton, false);
  if (particles) particles->Stop();
  SetShown(nextButton, true);
  alreadyGotReward = true;
  // The reward is booked in two parts, the extra under the ad's name and the base as "win". An
  // amount of 50 with factor 3 gives 100 and 50, together 150.
  Profile::EarnGems(winAmount * (factor - 1), Gate(), adPlace->name);
  Profile::EarnGems(winAmount, Gate(), "win");
  UiParticleResourcePresenter::PlayParticles(kMultipliedParticles, {});
  if (nextButton) UiShowHide::ShowAll(Ref<GameObject>(nextButton->gameObject()));
}

void State_Win::ClaimPlain() {
  alreadyGotReward = true;
  Profile::EarnGems(winAmount, Gate(), "win");
  Ref<State_Win> self(this);
  // The screen closes when the particles report back, not at the press.
  UiParticleResourcePresenter::PlayParticles(kPlainParticles, [self] {
    if (self) self->Back();
  });
}

void State_Win::OnLoseItClick() {
  if (alreadyGotReward) {
    Back();
    return;
  }
  // Stops further presses of decline while the particles fly.
  if (noButton) noButton->SetInteractable(false);
  ClaimPlain();
}

void State_Win::OnAdNextClick() {
  // After an ad claim, next only closes. After a plain claim, a second press closes without
  // waiting for the particles.
  if (alreadyGotReward) {
    Back();
    return;
  }
  ClaimPlain();
}

void State_Win::Back() {
  if (adButton) adButton->gameObject().SetActive(false);
  SetShown(noButton, false);
  SetShown(nextButton, false);
  Profile::SaveToGoogle();
  if (onCloseFun) {
    // Taken out of the member before the call, so a second Back, such as the one from the
    // particles, finds nothing to run. The local copy also keeps the function alive if closing
    // destroys this state. The explicit null is needed because a moved-from std::function has an
    // unspecified value.
    auto close = std::move(onCloseFun);
    onCloseFun = nullptr;
    close();
  }
}

// Counts up by 9 every 0.05 s and caps the shown number at the target: 20 to 60 shows 29, 38, 47,
// 56, 60. With a factor of 1 the loop does not run.
Routine State_Win::MultiplyRewardAnimation(int winReward, int multipliedReward) {
  int counter = winReward;
  while (counter < multipliedReward) {
    if (Random::Range(1, 100) < 50) PlayEffect(PimFactory::Sounds().multiplyReward);
    counter += 9;
    if (winGemReward) winGemReward->text = std::to_string(std::min(counter, multipliedReward));
    co_await WaitSeconds{0.05f};
  }
}

}  // namespace ss

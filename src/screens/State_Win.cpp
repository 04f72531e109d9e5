/*
 * Shows the reward step after a won run and credits its gems. Setup stores the amount and the
 * closing callback, then Run decides once, from whether a rewarded ad is ready, which buttons to
 * offer, and wires them before the screen appears. A click leads to ClaimPlain, a watched ad to
 * OnAdWatched; both record what they credited in the shared paid_ record, so no part is paid
 * twice. Every path ends in Back, which saves the profile and fires the callback once.
 */
#include "screens/State_Win.h"
#include "advertising/PimAd.h"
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

// Readiness is read only here: an ad that loads later does not bring the claim button back. With
// an ad ready the choice is claim or decline; without one only the next button shows.
Routine State_Win::Run() {
  if (levelLabel)
    levelLabel->text = "LEVEL " + std::to_string(PlayModel::level().index) + "\nCOMPLETED";
  auto& places = PimConfig::AdPlaces();
  adPlace = PlayModel::level().isChallenging ? &places.winClaimChallenge : &places.winClaim;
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
  if (adButton) {
    // Taken now: once the screen has closed the run model holds the next level.
    const int factor = adPlace->reward;
    // The paid record, amount, factor, gate and place name are captured by value, so the payout
    // needs nothing from the screen when the ad ends.
    adButton->Setup("Claim x" + std::to_string(factor), *adPlace,
                    [self, paid = paid_, amount = winAmount, factor, gate = Gate(),
                     name = adPlace->name] { OnAdWatched(self, paid, amount, factor, gate, name); },
                    {});
  }
  co_await WaitSeconds{kShowDelay};
  PlayEffect(PimFactory::Sounds().win);
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  if (confetti) confetti->Play();
  co_await WaitSeconds{kInterstitialDelay};
  // Not over the claim's rewarded ad; the place keeps its turn for a later ask.
  if (!adButton || !adButton->waiting()) PimAd::Show(PimConfig::AdPlaces().winInterst);
}

// Credits in two parts so each keeps its own source name. With amount 50 and factor 3 the ad place
// earns 100 and "win" earns 50, 150 in all; if the plain 50 was already taken, only the 100 is
// added.
void State_Win::OnAdWatched(const Ref<State_Win>& self, const std::shared_ptr<Paid>& paid,
                            int amount, int factor, const std::string& gate,
                            const std::string& placeName) {
  if (paid->multiplied) return;
  paid->multiplied = true;
  Profile::EarnGems(amount * (factor - 1), gate, placeName);
  if (!paid->plain) {
    paid->plain = true;
    Profile::EarnGems(amount, gate, "win");
  }
  // A screen already closing only hides; the gems are in the profile.
  if (self && !self->closed_) self->ShowMultipliedClaim(factor);
}

// No completion is passed to the particles, so the screen stays open on the new total until the
// player presses next.
void State_Win::ShowMultipliedClaim(int factor) {
  StartRoutine(MultiplyRewardAnimation(winAmount, winAmount * factor));
  if (adButton) adButton->gameObject().SetActive(false);
  SetShown(noButton, false);
  if (particles) particles->Stop();
  SetShown(nextButton, true);
  ChooseOutcome();
  UiParticleResourcePresenter::PlayParticles(kMultipliedParticles, {});
  if (nextButton) UiShowHide::ShowAll(Ref<GameObject>(nextButton->gameObject()));
}

void State_Win::ChooseOutcome() {
  alreadyGotReward = true;
  Ref<State_Win> self(this);
  if (adButton)
    adButton->ReplaceClick([self] {
      if (self) self->Back();
    });
}

// The outcome is marked before paying, so a second press during the burst closes the screen
// instead of paying again. The screen closes itself when the particles finish.
void State_Win::ClaimPlain() {
  ChooseOutcome();
  paid_->plain = true;
  Profile::EarnGems(winAmount, Gate(), "win");
  Ref<State_Win> self(this);
  UiParticleResourcePresenter::PlayParticles(kPlainParticles, [self] {
    if (self) self->Back();
  });
}

void State_Win::OnLoseItClick() {
  if (alreadyGotReward || closed_) {
    Back();
    return;
  }
  if (noButton) noButton->SetInteractable(false);
  ClaimPlain();
}

void State_Win::OnAdNextClick() {
  if (alreadyGotReward || closed_) {
    Back();
    return;
  }
  ClaimPlain();
}

void State_Win::Back() {
  // A closed screen pays nothing more; an ad already playing still pays when watched.
  closed_ = true;
  if (adButton) {
    adButton->ReplaceClick({});
    adButton->gameObject().SetActive(false);
  }
  SetShown(noButton, false);
  SetShown(nextButton, false);
  Profile::SaveToGoogle();
  // The callback is moved out and cleared before it runs, so a repeated or nested Back cannot call
  // it twice.
  if (onCloseFun) {
    auto close = std::move(onCloseFun);
    onCloseFun = nullptr;
    close();
  }
}

// Only the label changes here; the gems are already credited. From 50 to 150 the counter takes 12
// steps of 9, about 0.6 s, and the last step, 158, is capped to 150. With a factor of 1 the loop
// never runs.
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

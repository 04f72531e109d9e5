/*
 * Runs the challenge picker. Setup wires each button to Enter, which shows an ad; success goes to
 * StartChallenge, while a missing ad sends the button through ToGemForm, after which its presses
 * go to Pay. Both paths end in StartChallenge, which prepares the run and closes the popup.
 */
#include "screens/Popup_Challenge.h"
#include "platform/core/FieldIO.h"

#include <string>

#include "advertising/PimAd.h"
#include "config/PimConfig.h"
#include "gameplay/LevelConfig.h"
#include "gameplay/PimFactory.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/ModeHooks.h"
#include "shell/GameManager.h"
#include "shell/PopupConfirm.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Challenge);

int Popup_Challenge::Price(int n) {
  const LevelConfig* level = PimFactory::Challenges::Get(n);
  // The fraction is dropped: a reward of 255 costs 25 gems. A number with no level gives 0.
  return level ? level->reward / 10 : 0;
}

bool Popup_Challenge::Locked(int n) const {
  // The lock picture itself is the state: a challenge is locked while its picture is active, and
  // one without a picture counts as open.
  return n < static_cast<int>(challengesButtonLock.size()) && challengesButtonLock[n] &&
         challengesButtonLock[n]->activeSelf();
}

Ref<Popup_Challenge> Popup_Challenge::Setup() {
  Ref<Popup_Challenge> self(this);
  const int open = Profile::Challenge();
  for (int n = 0; n < static_cast<int>(challenges.size()); ++n) {
    if (!challenges[n]) continue;
    challenges[n]->onClick.AddListener([self, n] {
      if (self) self->Enter(n);
    });
    // Only the newest open challenge gets the highlight. It is placed now and played after a
    // delay, by which time the popup may be gone, hence the check on self.
    if (n == open && particles) {
      if (auto* rect = dynamic_cast<RectTransform*>(&challenges[n]->transform()))
        particles->SetAnchoredPosition(rect->anchoredPosition());
      DelayCall(kHighlightDelay, [self] {
        if (self) self->PlayParticleSystem();
      });
    }
    // With open at 2, the locks of 0, 1 and 2 are hidden, and later ones stay as the template has
    // them.
    if (n <= open && n < static_cast<int>(challengesButtonLock.size()) && challengesButtonLock[n])
      challengesButtonLock[n]->SetActive(false);
  }
  for (int n = 0; n < static_cast<int>(rewardLabels.size()); ++n)
    if (rewardLabels[n])
      if (const LevelConfig* level = PimFactory::Challenges::Get(n))
        rewardLabels[n]->text = std::to_string(level->reward);
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  return self;
}

void Popup_Challenge::PlayParticleSystem() {
  if (!particles) return;
  if (auto effect = particles->gameObject().GetComponent<ParticleSystem>()) effect->Play();
}

void Popup_Challenge::Enter(int n) {
  if (Locked(n)) return;
  Ref<Button> button = challenges[n];
  // Disabled while the ad is pending, so a second press cannot request another one.
  button->SetInteractable(false);
  // Taken before Show: an ad that was ready but closed early leaves the button as it was, and only
  // a missing ad leads to the gem price.
  const bool wasReady = PimAd::Rewarded::IsReady();
  Ref<Popup_Challenge> self(this);
  PimAd::Show(PimConfig::AdPlaces().startChallenge, [self, button, n, wasReady](bool success) {
    if (button) button->SetInteractable(true);
    if (!self) return;
    if (success)
      self->StartChallenge(n);
    else if (!wasReady)
      self->ToGemForm(n);
  });
}

void Popup_Challenge::ToGemForm(int n) {
  if (n < static_cast<int>(challengesPayGem.size()) && challengesPayGem[n]) {
    Text& label = *challengesPayGem[n];
    label.text = std::to_string(Price(n));
    // The price sits in a container two levels up, hidden until needed.
    Transform* parent = label.transform().parent();
    Transform* container = parent ? parent->parent() : nullptr;
    (container ? container : parent ? parent : &label.transform())->gameObject().SetActive(true);
  }
  Ref<Popup_Challenge> self(this);
  // Enter must be removed first, or one press would both show an ad and spend gems.
  challenges[n]->onClick.RemoveAllListeners();
  challenges[n]->onClick.AddListener([self, n] {
    if (self) self->Pay(n);
  });
}

// Has no lock check of its own; it is reached only after Enter has let the challenge through.
void Popup_Challenge::Pay(int n) {
  const int price = Price(n);
  // Having exactly the price is enough. Otherwise nothing is spent and the picker stays open under
  // the message.
  if (Profile::Gems() < price) {
    if (auto message = GameManager::Game()->OpenPopup<Popup_Confirm>())
      message->Setup(kNotEnoughGems, true, false);
    return;
  }
  Profile::SpendGems(price, "challenge", std::to_string(n));
  StartChallenge(n);
}

void Popup_Challenge::StartChallenge(int n) {
  // The reset selects challenge n, so it comes before the start, which takes no number.
  ModeHooks::ResetChallenge(n);
  ModeHooks::StartChallenge();
  GameManager::Game()->ClosePopup(false);
}

}  // namespace ss

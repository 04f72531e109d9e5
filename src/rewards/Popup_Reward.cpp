/*
 * Takes one reward from offer to payout. A Set call stores it in reward_, shows the buttons that
 * fit the offer and wires them; the free claim, the ad and the purchase all end in ClaimReward,
 * which pays once. Gems then close the popup when their particles are done, while items go on to
 * OpenChest and can be equipped with the use button. PreClose is the common end, where callBack
 * runs and the profile is saved. Each Set call adds listeners, so a popup takes one such call.
 */
#include "rewards/Popup_Reward.h"
#include "platform/core/FieldIO.h"

#include <string>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Racer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/AdButton.h"
#include "rewards/ModeHooks.h"
#include "rewards/Rewards.h"
#include "rewards/UiParticleResourcePresenter.h"
#include "services/AudioManager.h"
#include "shell/GameManager.h"
#include "shell/PopupConfirm.h"
#include "ui/SimpleAnimation.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Reward);

using Type = RewardModel::RewardType;

// Switches the parent rather than the object, so whatever shares the container goes with it; an
// object without a parent is switched itself.
void Popup_Reward::ShowContainer(GameObject* object, bool show) {
  if (!object) return;
  if (Transform* parent = object->transform().parent())
    parent->gameObject().SetActive(show);
  else
    object->SetActive(show);
}

void Popup_Reward::ShowContainer(const Ref<Button>& button, bool show) {
  if (button) ShowContainer(&button->gameObject(), show);
}

// The buttons' containers sit in one row; it is laid out again after one is shown or hidden.
void Popup_Reward::RebuildRow(GameObject* object) {
  if (!object) return;
  Transform* container = object->transform().parent();
  Transform* row = container ? container->parent() : nullptr;
  // The cast gives null for a missing row as well as for one that is not a RectTransform, and both
  // leave the layout alone.
  if (auto* rect = dynamic_cast<RectTransform*>(row))
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void Popup_Reward::Start() {
  Ref<Popup_Reward> self(this);
  if (loseIt)
    loseIt->onClick.AddListener([self] {
      if (self) self->Back();
    });
}

void Popup_Reward::ShowGems(const RewardModel& reward) {
  if (chest) chest->SetActive(false);
  if (gem) gem->SetActive(true);
  if (gemIndicator) gemIndicator->SetActive(true);
  if (gemValueLabel) {
    ShowContainer(&gemValueLabel->gameObject(), true);
    gemValueLabel->text = std::to_string(reward.value);
  }
}

void Popup_Reward::FreeClaim(const RewardModel& reward) {
  // Copied because the click comes later: SetDailyReward passes an element of a temporary vector
  // that is gone soon after this returns.
  reward_ = reward;
  ShowContainer(claimButton, true);
  if (reward.rewardType == Type::Gem) ShowGems(reward);
  if (claimButton) {
    Ref<Popup_Reward> self(this);
    claimButton->onClick.AddListener([self] {
      if (self) self->ClaimReward(self->reward_);
    });
    RebuildRow(&claimButton->gameObject());
  }
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

Ref<Popup_Reward> Popup_Reward::SetLuckyReward(const RewardModel& reward,
                                               std::function<void()> showAdButton) {
  callBack = std::move(showAdButton);
  FreeClaim(reward);
  return Ref<Popup_Reward>(this);
}

Ref<Popup_Reward> Popup_Reward::SetDailyReward() {
  // One day asked for gives one entry, so at(0) exists even when the table has nothing to give.
  // The cursor moves at this draw, not at the claim.
  FreeClaim(Rewards::GetDailyRewards(1).at(0));
  return Ref<Popup_Reward>(this);
}

Ref<Popup_Reward> Popup_Reward::SetCampaignReward(std::function<void()> restartLevelRoad) {
  callBack = std::move(restartLevelRoad);
  if (adButton) ShowContainer(&adButton->gameObject(), true);
  ShowContainer(buyButton, true);
  if (loseIt) loseIt->gameObject().SetActive(true);
  reward_ = Rewards::GetCampaignReward();
  if (adButton) {
    Ref<Popup_Reward> self(this);
    adButton->Setup("Claim", PimConfig::AdPlaces().campaignReward,
                    [self] {
                      if (!self) return;
                      // Set before ClaimReward, so that the save made there already carries the
                      // flag.
                      Profile::SetCampaignRewardCollected(true);
                      self->ClaimReward(self->reward_);
                    },
                    {});
  }
  SetupBuyButton(reward_);
  if (reward_.rewardType == Type::Gem) {
    ShowGems(reward_);
    ShowContainer(buyButton, false);  // gems are not bought with gems
  }
  // Done once the buy button's visibility is settled, so the row is laid out for the buttons that
  // remain.
  if (adButton) RebuildRow(&adButton->gameObject());
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  return Ref<Popup_Reward>(this);
}

void Popup_Reward::SetupBuyButton(const RewardModel& reward) {
  if (buyCostLabel) buyCostLabel->text = std::to_string(reward.cost);
  if (!buyButton) return;
  Ref<Popup_Reward> self(this);
  buyButton->onClick.AddListener([self] {
    if (!self) return;
    const RewardModel& r = self->reward_;
    // The balance is read at the click, and an equal one is enough: with a cost of 100, 100 gems
    // buy the item, while 99 open the message and leave the offer standing.
    if (Profile::Gems() < r.cost) {
      if (auto message = GameManager::Game()->OpenPopup<Popup_Confirm>())
        message->Setup("Not enough gem!", true, false);
      return;
    }
    // Switched off before the gems are spent, because claimed_ stops a second payout but not a
    // second SpendGems.
    self->buyButton->SetInteractable(false);
    Profile::SpendGems(r.cost, RewardModel::TypeName(r.rewardType), std::to_string(r.value));
    Profile::SetCampaignRewardCollected(true);
    Profile::SaveToGoogle();
    self->ClaimReward(r);
  });
}

void Popup_Reward::ClaimReward(const RewardModel& reward) {
  // Both the ad and the buy button can claim; the second would pay the chest twice.
  if (claimed_) return;
  claimed_ = true;
  if (claimButton) claimButton->SetInteractable(false);
  // The reward is added below, after this save; the save in PreClose covers it.
  Profile::SaveToGoogle();

  // Null when there is no chest or it has no child. Items are added to the profile before their
  // model is made, so owning one does not depend on the mount.
  Transform* mount =
      chest && chest->transform().childCount() > 0 ? chest->transform().GetChild(0) : nullptr;
  // Set by the item cases and run by the use button. Each captures the id by value, so the later
  // click does not rely on the reference passed in here.
  std::function<void()> use;
  // OpenChest hands this to itemAnimator: 0 for a ball, 1 for a character, 2 for a trampoline. The
  // numbers must agree with what that animator expects.
  int reveal = 0;
  switch (reward.rewardType) {
    case Type::Gem: {
      Profile::EarnGems(reward.value, "daily", "0");
      // Closes this popup once the gems have landed; not whatever popup is on top by then
      // (the player may have closed this one and opened another meanwhile).
      Ref<Popup_Reward> self(this);
      UiParticleResourcePresenter::PlayParticles(kGemParticles, [self] {
        if (self && !self->closed_) GameManager::Game()->ClosePopup(self.As<GameState>());
      });
      return;
    }
    case Type::Character: {
      Profile::Items::Add(reward);
      if (Ref<Racer> model = PimFactory::Players::Create(reward.value, mount, false)) {
        if (auto movement = model->gameObject().GetComponent<PlayerMovement>())
          Destroy(Ref<Component>(movement));
        Transform& body = model->transform();
        if (body.childCount() > 0)
          if (auto anim = body.GetChild(0)->gameObject().GetComponent<SimpleAnimation>())
            anim->PlayRandom(4, SimpleAnimation::Mode::StopPrevious);
      }
      const int id = reward.value;
      use = [id] { Profile::SetCharacterId(id); };
      reveal = 1;
      break;
    }
    case Type::Ball: {
      Profile::Items::Add(reward);
      PimFactory::Balls::Create(reward.value, mount);
      const int id = reward.value;
      use = [id] { Profile::SetBallId(id); };
      reveal = 0;
      break;
    }
    case Type::Trampoline: {
      Profile::Items::Add(reward);
      PimFactory::Trampolines::Create(reward.value, mount);
      const int id = reward.value;
      use = [id] { Profile::SetTrampolineId(id); };
      reveal = 2;
      break;
    }
    // An Empty reward ends here: it is logged, nothing is paid, and the popup is asked to close.
    default:
      Log::Error("Reward Type is not valid");
      GameManager::Game()->ClosePopup(false);
      return;
  }
  if (useButton) {
    Ref<Popup_Reward> self(this);
    const RewardModel claimed = reward;
    useButton->onClick.AddListener([self, use, claimed] {
      if (!self) return;
      // The choice is stored before UseReward resets the campaign, so the rebuilt level can pick
      // it up.
      use();
      self->UseReward(claimed);
    });
  }
  OpenChest(reveal);
}

void Popup_Reward::OpenChest(int index) {
  ShowContainer(buyButton, false);
  if (adButton) ShowContainer(&adButton->gameObject(), false);
  ShowContainer(claimButton, false);
  ShowContainer(useButton, true);
  // From here on this button leaves without equipping; the item stays in the profile.
  if (loseIt) loseIt->gameObject().SetActive(true);
  if (useButton) RebuildRow(&useButton->gameObject());
  if (useButton) UiShowHide::ShowAll(Ref<GameObject>(&useButton->gameObject()));
  if (loseIt) UiShowHide::ShowAll(Ref<GameObject>(&loseIt->gameObject()));
  if (chestAnimator) chestAnimator->SetTrigger(kOpenChestTrigger);
  if (itemAnimator) itemAnimator->SetInteger(kRevealParameter, index);
  AudioManager::PlaySound(AudioClip::Load(PimFactory::Instance().soundEffects.openChest), 1);
}

void Popup_Reward::UseReward(const RewardModel&) {
  GameManager::Game()->ClosePopup(false);
  ModeHooks::ResetCampaign();
}

float Popup_Reward::PreClose() {
  // However the popup closes, the caller hears of it once.
  if (!closed_) {
    closed_ = true;
    if (auto callback = std::move(callBack)) {
      // A moved-from std::function has an unspecified state, so it is emptied explicitly. With
      // closed_ set as well, a callback that leads back here cannot run twice.
      callBack = nullptr;
      callback();
    }
    Profile::SaveToGoogle();
  }
  return GameState::PreClose();
}

}  // namespace ss

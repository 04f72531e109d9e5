// Presents one reward and pays it out; one template for three callers:
//   the campaign chest  SetCampaignReward(restart)  claimed by watching an ad or bought for gems
//   the daily reward    SetDailyReward()            a free claim
//   the lucky wheel     SetLuckyReward(r, next)     a free claim of the wheel's prize
// Gems fly to the counter and the popup closes when they have landed; an item opens the chest,
// shows its model and offers to equip it. The caller's callback runs once, when the popup
// closes, by whichever way it closes.
#pragma once

#include <functional>

#include "profile/RewardModel.h"
#include "shell/GameState.h"

namespace ss {

class AdButton;
class Animator;
class Button;
class Text;

class Popup_Reward : public GameState {
 public:
  Ref<AdButton> adButton;
  Ref<Button> claimButton;
  Ref<Button> useButton;
  Ref<Button> buyButton;
  Ref<Button> loseIt;
  Ref<Text> buyCostLabel;
  Ref<Text> gemValueLabel;  // may be unassigned
  Ref<GameObject> gem;
  Ref<GameObject> gemIndicator;
  Ref<GameObject> chest;  // its first child holds the item's model
  Ref<Animator> chestAnimator;
  Ref<Animator> itemAnimator;
  std::function<void()> callBack;

  static constexpr const char* kOpenChestTrigger = "OpenChest";
  static constexpr const char* kRevealParameter = "MoveBallPlayerTrampoline";
  static constexpr int kGemParticles = 25;

  Ref<Popup_Reward> SetLuckyReward(const RewardModel& reward, std::function<void()> showAdButton);
  Ref<Popup_Reward> SetDailyReward();
  Ref<Popup_Reward> SetCampaignReward(std::function<void()> restartLevelRoad);

  float PreClose() override;

  // The reward being offered (a copy of the table's entry).
  const RewardModel& reward() const { return reward_; }

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("adButton", adButton);
    v("claimButton", claimButton);
    v("useButton", useButton);
    v("buyButton", buyButton);
    v("loseIt", loseIt);
    v("buyCostLabel", buyCostLabel);
    v("gemValueLabel", gemValueLabel);
    v("gem", gem);
    v("gemIndicator", gemIndicator);
    v("chest", chest);
    v("chestAnimator", chestAnimator);
    v("itemAnimator", itemAnimator);
  }

 protected:
  void Start() override;

 private:
  void SetupBuyButton(const RewardModel& reward);
  void ClaimReward(const RewardModel& reward);
  void OpenChest(int index);
  void UseReward(const RewardModel& reward);
  void ShowGems(const RewardModel& reward);
  void FreeClaim(const RewardModel& reward);
  static void ShowContainer(const Ref<Button>& button, bool show);
  static void ShowContainer(GameObject* object, bool show);
  static void RebuildRow(GameObject* object);

  RewardModel reward_;
  bool claimed_ = false;
  bool closed_ = false;
};

}  // namespace ss

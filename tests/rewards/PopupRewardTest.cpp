/*
 * Drives the reward popup through its own buttons and checks what the player then owns, wears and
 * sees. Every test opens the popup through the manager, hands it a reward with SetCampaignReward,
 * SetLuckyReward or SetDailyReward, settles, and then taps. The effects are read from the static
 * Profile, from the popup's widgets and from two counters that lambdas raise. A Ref to the popup
 * turns false once it has closed, so its widgets must be checked before that.
 */
#include "rewards/Popup_Reward.h"

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/AdButton.h"
#include "rewards/ModeHooks.h"
#include "rewards/PimReward.h"
#include "rewards/PopupFixture.h"
#include "shell/PopupConfirm.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

// The reward popup from its shipped template, over tables the test fills in.
class PopupRewardTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    auto& tables = PimReward::Instance();
    // The order is type, cost, value: entry 0 is Character 2 for 120 gems, entry 1 is 80 gems. The
    // campaign cursor decides which one a test gets.
    tables.campaignRewards = {RewardModel{Type::Character, 120, 2}, RewardModel{Type::Gem, 0, 80}};
    tables.dailyRewards = {RewardModel{Type::Gem, 0, 60}};
    ModeHooks::Get().resetCampaign = [this] { ++levelResets; };
  }
  // The chest after level 3, as the main menu opens it.
  Ref<Popup_Reward> OpenChest() {
    Profile::SetLevel(4);
    auto popup = manager->OpenPopup<Popup_Reward>();
    EXPECT_TRUE(popup);
    // EXPECT_TRUE does not stop the helper, and ASSERT_TRUE cannot be used in a function that
    // returns a value, so a failed open is skipped here and the tests assert the result again.
    if (popup) popup->SetCampaignReward([this] { ++callbacks; });
    Settle();
    return popup;
  }
  // A missing button counts as not shown, and so does one whose parent is hidden.
  static bool Shown(const Ref<Button>& button) {
    return button && button->gameObject().activeInHierarchy();
  }
  static bool Shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

  int callbacks = 0;
  int levelResets = 0;
};

TEST_F(PopupRewardTest, ChestAfterLevel3ClaimedByAdRevealsTheItemAndEquipsIt) {
  LoadAd();
  auto popup = OpenChest();
  ASSERT_TRUE(popup);
  // The cursor has moved from 0 to 1 before anything is tapped: drawing the reward moves it, not
  // claiming.
  EXPECT_EQ(Profile::CampaignAwardIndex(), 1) << "drawn when the popup opens";
  EXPECT_TRUE(Shown(popup->adButton->watchAdButton));
  EXPECT_TRUE(Shown(popup->buyButton));
  EXPECT_TRUE(Shown(popup->loseIt));
  EXPECT_FALSE(Shown(popup->claimButton));
  EXPECT_EQ(popup->buyCostLabel->text, "120");
  EXPECT_EQ(popup->adButton->watchAdLabel->text, "Claim");

  Tap(popup->adButton->watchAdButton);
  WatchAd();
  EXPECT_TRUE(Profile::Items::Exist("Character2"));
  EXPECT_TRUE(Profile::CampaignRewardCollected());
  // The chest opens: use and decline offered, the item's model in the chest.
  EXPECT_FALSE(Shown(popup->adButton->watchAdButton));
  EXPECT_FALSE(Shown(popup->buyButton));
  EXPECT_TRUE(Shown(popup->useButton));
  EXPECT_TRUE(Shown(popup->loseIt));
  EXPECT_EQ(popup->chest->transform().GetChild(0)->childCount(), 1);
  // The parameter picks the reveal by item type: 1 for a character here, 0 for a ball and 2 for a
  // trampoline in the tests below.
  EXPECT_EQ(popup->itemAnimator->GetInteger(Popup_Reward::kRevealParameter), 1);
  RunFrames(2);
  EXPECT_TRUE(popup->chestAnimator->IsInState("Open"));

  Tap(popup->useButton);
  EXPECT_EQ(Profile::CharacterId(), 2);
  EXPECT_EQ(levelResets, 1);
  // Checked before Settle: the continuation has run by the time the tap returns, not after the
  // hide animation.
  EXPECT_EQ(callbacks, 1);
  Settle();
  EXPECT_FALSE(popup);
}

// Once open, the chest fades back so the revealed prize stands out in front of it.
TEST_F(PopupRewardTest, TheOpenedChestFadesBehindThePrize) {
  LoadAd();
  auto popup = OpenChest();
  ASSERT_TRUE(popup);
  auto chest = popup->chest->GetComponent<Image>();
  ASSERT_TRUE(chest);
  EXPECT_FLOAT_EQ(chest->color.a, 1);
  Tap(popup->adButton->watchAdButton);
  WatchAd();
  RunFrames(40);
  EXPECT_TRUE(popup->chestAnimator->IsInState("Open"));
  // The upper bound shows that the fade took place, the lower one that the chest stays visible.
  EXPECT_LT(chest->color.a, 0.5f);
  EXPECT_GT(chest->color.a, 0.1f);
}

TEST_F(PopupRewardTest, ChestBoughtWithExactlyItsCostLeavesNoGems) {
  // Exactly the cost of entry 0: 120 - 120 = 0, so a balance equal to the price must be enough.
  // The next test starts at 119, one short.
  SetGems(120);
  auto popup = OpenChest();
  ASSERT_TRUE(popup);
  Tap(popup->buyButton);
  EXPECT_EQ(Profile::Gems(), 0);
  EXPECT_TRUE(Profile::Items::Exist("Character2"));
  EXPECT_TRUE(Profile::CampaignRewardCollected());
  EXPECT_TRUE(Shown(popup->useButton));
  // The decline button closes it now; the caller hears of it once.
  Tap(popup->loseIt);
  Settle();
  EXPECT_FALSE(popup);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(Profile::CharacterId(), 0) << "declining does not equip";
}

TEST_F(PopupRewardTest, TooFewGemsSaysSoAndTheOfferStays) {
  SetGems(119);
  auto popup = OpenChest();
  ASSERT_TRUE(popup);
  Tap(popup->buyButton);
  EXPECT_EQ(TopMessage(), "Not enough gem!");
  EXPECT_EQ(Profile::Gems(), 119);
  EXPECT_FALSE(Profile::Items::Exist("Character2"));
  // The back key closes the message on top, which leaves the reward popup as the top one again.
  PressBack();
  Settle();
  EXPECT_EQ(Top<Popup_Reward>(), popup);
  EXPECT_TRUE(popup->buyButton->interactable());
  SetGems(200);
  Tap(popup->buyButton);
  EXPECT_EQ(Profile::Gems(), 80);
}

TEST_F(PopupRewardTest, GemChestHasNoBuyButtonAndPaysThroughTheAdOnly) {
  Profile::SetCampaignAwardIndex(1);
  LoadAd();
  AddGemPresenter();
  SetGems(0);
  auto popup = OpenChest();
  ASSERT_TRUE(popup);
  EXPECT_FALSE(Shown(popup->buyButton));
  EXPECT_TRUE(Shown(popup->gem));
  EXPECT_FALSE(Shown(popup->chest));
  EXPECT_EQ(popup->gemValueLabel->text, "80");
  Tap(popup->adButton->watchAdButton);
  WatchAd();
  // The gems are credited at once; the popup stays open only for their presentation.
  EXPECT_EQ(Profile::Gems(), 80);
  // Open until the gems have landed: 0.1 + 25 x 0.1 + 0.5 s.
  RunFrames(150);
  EXPECT_EQ(Top<Popup_Reward>(), popup);
  // At 60 frames a second the 3.1 s are 186 frames: 150 falls short of them, 150 + 60 = 210 goes
  // past.
  RunFrames(60);
  Settle();
  EXPECT_FALSE(popup);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(PopupRewardTest, WithoutAPresenterAGemClaimWaitsForThePlayerToClose) {
  auto popup = manager->OpenPopup<Popup_Reward>();
  ASSERT_TRUE(popup);
  popup->SetLuckyReward(RewardModel{Type::Gem, 0, 30}, [this] { ++callbacks; });
  Settle();
  SetGems(0);
  Tap(popup->claimButton);
  EXPECT_EQ(Profile::Gems(), 30);
  // The claim button goes dead after paying, so the popup that stays open cannot pay the 30 gems
  // twice.
  EXPECT_FALSE(popup->claimButton->interactable());
  RunFrames(600);
  EXPECT_EQ(Top<Popup_Reward>(), popup);
  PressBack();
  Settle();
  EXPECT_FALSE(popup);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(PopupRewardTest, LandingGemsCloseTheirOwnPopupNeverTheOneOpenedSince) {
  AddGemPresenter();
  auto popup = manager->OpenPopup<Popup_Reward>();
  ASSERT_TRUE(popup);
  popup->SetDailyReward();
  Settle();
  Tap(popup->claimButton);
  PressBack();  // before the gems land (3.1 s)
  Settle();
  EXPECT_FALSE(popup);
  auto confirm = manager->OpenPopup<Popup_Confirm>();
  ASSERT_TRUE(confirm);
  confirm->Setup("Later", true, false);
  // 240 frames at 60 a second are 4 s, past the 3.1 s landing, so a delayed close has had its
  // chance to hit the wrong popup.
  RunFrames(240);
  EXPECT_TRUE(confirm) << "the landing gems closed another popup";
  EXPECT_EQ(manager->CurrentPopup(), confirm.As<GameState>());
}

enum class CloseBy { LoseIt, BackKey, Use };

// Adds only the parameter; each TEST_P body runs once for every CloseBy value listed in the
// instantiation below.
class PopupRewardCloseTest : public PopupRewardTest,
                             public ::testing::WithParamInterface<CloseBy> {};

TEST_P(PopupRewardCloseTest, LuckyContinuationRunsOnceWhicheverWayItCloses) {
  auto popup = manager->OpenPopup<Popup_Reward>();
  ASSERT_TRUE(popup);
  popup->SetLuckyReward(RewardModel{Type::Ball, 50, 3}, [this] { ++callbacks; });
  Settle();
  Tap(popup->claimButton);
  EXPECT_EQ(popup->itemAnimator->GetInteger(Popup_Reward::kRevealParameter), 0);
  switch (GetParam()) {
    case CloseBy::LoseIt:
      Tap(popup->loseIt);
      break;
    case CloseBy::BackKey:
      PressBack();
      break;
    case CloseBy::Use:
      Tap(popup->useButton);
      EXPECT_EQ(Profile::BallId(), 3);
      break;
  }
  // Taps during the hide animation and the back key again change nothing more.
  PressBack();
  Settle();
  EXPECT_FALSE(popup);
  EXPECT_EQ(callbacks, 1);
}

// Without this the TEST_P has no cases to run. A new CloseBy value needs an entry here and a case
// in the switch.
INSTANTIATE_TEST_SUITE_P(Ways, PopupRewardCloseTest,
                         ::testing::Values(CloseBy::LoseIt, CloseBy::BackKey, CloseBy::Use));

TEST_F(PopupRewardTest, AnOwnedItemAddsNothingButIsStillEquipped) {
  const RewardModel trampoline{Type::Trampoline, 40, 2};
  Profile::Items::Add(trampoline);
  const size_t items = Profile::data().items.size();
  auto popup = manager->OpenPopup<Popup_Reward>();
  ASSERT_TRUE(popup);
  // An empty continuation is allowed: closing through the use button must cope with having nothing
  // to call.
  popup->SetLuckyReward(trampoline, {});
  Settle();
  Tap(popup->claimButton);
  EXPECT_EQ(Profile::data().items.size(), items);
  EXPECT_EQ(popup->itemAnimator->GetInteger(Popup_Reward::kRevealParameter), 2);
  Tap(popup->useButton);
  EXPECT_EQ(Profile::TrampolineId(), 2);
}

TEST_F(PopupRewardTest, AnEmptyRewardIsRefusedAndClosesWithoutPaying) {
  SetGems(5);
  auto popup = manager->OpenPopup<Popup_Reward>();
  ASSERT_TRUE(popup);
  popup->SetLuckyReward(RewardModel{Type::Empty, 0, 0}, [this] { ++callbacks; });
  Settle();
  Tap(popup->claimButton);
  EXPECT_TRUE(log_.Contains("Reward Type is not valid", LogLevel::Error));
  Settle();
  EXPECT_FALSE(popup);
  EXPECT_EQ(Profile::Gems(), 5);
  // The caller still gets its continuation, so a refused reward does not leave the flow stuck.
  EXPECT_EQ(callbacks, 1);
}

TEST_F(PopupRewardTest, DailyRewardIsAFreeClaimThatMovesTheDailyCursor) {
  AddGemPresenter();
  SetGems(0);
  auto popup = manager->OpenPopup<Popup_Reward>();
  ASSERT_TRUE(popup);
  popup->SetDailyReward();
  Settle();
  EXPECT_EQ(Profile::DailyAwardIndex(), 1);
  EXPECT_TRUE(Shown(popup->claimButton));
  EXPECT_FALSE(Shown(popup->adButton->watchAdButton));
  EXPECT_FALSE(Shown(popup->loseIt));
  Tap(popup->claimButton);
  EXPECT_EQ(Profile::Gems(), 60);
  RunFrames(240);
  EXPECT_FALSE(popup);
}

}  // namespace
}  // namespace ss::test

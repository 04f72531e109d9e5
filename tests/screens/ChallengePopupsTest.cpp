/*
 * Tests the two challenge popups: the picker that starts a challenge for an ad or gems, and the
 * last chance offered over a run. In the picker a press shows an ad; watching it starts the
 * challenge, closing it early changes nothing, and a failed ad switches that challenge to its gem
 * price, charged on the next press. Both fixtures record the calls that come back, so the tests
 * can check how often something was called as well as with what.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/LevelConfig.h"
#include "gameplay/PimFactory.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/AdButton.h"
#include "rewards/ModeHooks.h"
#include "rewards/PopupFixture.h"
#include "screens/Popup_Challenge.h"
#include "screens/Popup_Challenge_Prelose.h"

namespace ss::test {
namespace {

// The picker from its shipped template over the shipped challenges (rewards 50, 75, 100, ...),
// with the challenge mode's hooks recorded.
class PopupChallengeTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    ModeHooks::Get().resetChallenge = [this](int n) { resets.push_back(n); };
    ModeHooks::Get().startChallenge = [this] { ++starts; };
  }
  Ref<Popup_Challenge> Open(int unlocked) {
    // Set before Setup, which reads the profile's challenge to decide what is locked.
    Profile::SetChallenge(unlocked);
    auto popup = manager->OpenPopup<Popup_Challenge>();
    EXPECT_TRUE(popup);
    if (popup) popup->Setup();
    Settle();
    return popup;
  }
  // The price label being visible is what the tests take as the gem form of challenge n.
  static bool PriceShown(const Ref<Popup_Challenge>& p, int n) {
    return p->challengesPayGem[n]->gameObject().activeInHierarchy();
  }
  static int Reward(int n) { return PimFactory::Challenges::Get(n)->reward; }

  std::vector<int> resets;
  int starts = 0;
};

TEST_F(PopupChallengeTest, OpensUpToTheProfilesChallengeWithTheHighlightOnIt) {
  auto popup = manager->OpenPopup<Popup_Challenge>();
  ASSERT_TRUE(popup);
  // Changed after the popup was opened, so the test shows that Setup, not opening, reads the
  // profile.
  Profile::SetChallenge(2);
  popup->Setup();
  auto effect = popup->particles->gameObject().GetComponent<ParticleSystem>();
  ASSERT_TRUE(effect);
  // anchoredPosition is read through RectTransform, so the cast relies on the button being a UI
  // element.
  auto& button2 = static_cast<RectTransform&>(popup->challenges[2]->transform());
  EXPECT_EQ(popup->particles->anchoredPosition(), button2.anchoredPosition());
  // At 60 frames a second 40 frames are 0.67 s and 45 are 0.75 s, on either side of the 0.7 s
  // wait.
  RunFrames(40);
  EXPECT_FALSE(effect->IsPlaying()) << "the highlight waits 0.7 seconds";
  RunFrames(5);
  EXPECT_TRUE(effect->IsPlaying());
  for (int n = 0; n < static_cast<int>(popup->challenges.size()); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(popup->challengesButtonLock[n]->activeSelf(), n > 2);
    EXPECT_EQ(popup->rewardLabels[n]->text, std::to_string(Reward(n)));
  }
  // A locked challenge ignores the press: no ad, no game.
  Settle();
  // Index 3 is the first locked one, as the profile's challenge 2 itself is open.
  Tap(popup->challenges[3]);
  EXPECT_TRUE(net().shows().empty());
  EXPECT_TRUE(resets.empty());
}

TEST_F(PopupChallengeTest, AnAdWatchedStartsTheChallengeAndClosesThePicker) {
  LoadAd();
  auto popup = Open(2);
  ASSERT_TRUE(popup);
  // Challenge 1 lies below the profile's 2: an earlier challenge can be entered too, not just the
  // latest.
  Tap(popup->challenges[1]);
  EXPECT_FALSE(popup->challenges[1]->interactable()) << "while the ad plays";
  WatchAd();
  EXPECT_EQ(resets, std::vector<int>{1});
  EXPECT_EQ(starts, 1);
  Settle();
  EXPECT_FALSE(popup);
}

TEST_F(PopupChallengeTest, AnAdClosedEarlyKeepsTheAdForm) {
  LoadAd();
  auto popup = Open(2);
  ASSERT_TRUE(popup);
  Tap(popup->challenges[0]);
  CloseAdEarly();
  EXPECT_TRUE(popup->challenges[0]->interactable());
  EXPECT_FALSE(PriceShown(popup, 0));
  EXPECT_TRUE(resets.empty());
  EXPECT_EQ(Top<Popup_Challenge>(), popup);
}

TEST_F(PopupChallengeTest, BoughtWithGemsAfterTheAdFailedAtEachChallengesOwnPrice) {
  FailAd();
  auto popup = Open(2);
  ASSERT_TRUE(popup);
  // Challenge 2 first, then 0: each shows and charges its own tenth.
  Tap(popup->challenges[2]);
  Tap(popup->challenges[0]);
  ASSERT_TRUE(PriceShown(popup, 2));
  ASSERT_TRUE(PriceShown(popup, 0));
  EXPECT_FALSE(PriceShown(popup, 1));
  EXPECT_EQ(popup->challengesPayGem[2]->text, std::to_string(Reward(2) / 10));
  EXPECT_EQ(popup->challengesPayGem[0]->text, std::to_string(Reward(0) / 10));
  // Taken after the two failed ads, so the purchase below must not add to it.
  const int shows = static_cast<int>(net().shows().size());

  // One gem short: the reward of 50 makes the price 5, so this leaves 4.
  SetGems(Reward(0) / 10 - 1);
  Tap(popup->challenges[0]);
  EXPECT_EQ(TopMessage(), Popup_Challenge::kNotEnoughGems);
  EXPECT_TRUE(resets.empty());
  PressBack();
  Settle();
  EXPECT_TRUE(PriceShown(popup, 0)) << "the gem form stays";

  SetGems(100);
  Tap(popup->challenges[0]);
  EXPECT_EQ(static_cast<int>(net().shows().size()), shows) << "no ad in the gem form";
  EXPECT_EQ(Profile::Gems(), 100 - Reward(0) / 10);
  EXPECT_EQ(resets, std::vector<int>{0});
  EXPECT_EQ(starts, 1);
  Settle();
  EXPECT_FALSE(popup);
}

// Gems paid to enter a challenge go out through the challenge gate, named by its number.
TEST_F(PopupChallengeTest, AnEntryBoughtWithGemsIsReportedUnderTheChallengeGate) {
  FailAd();
  auto popup = Open(2);
  ASSERT_TRUE(popup);
  Tap(popup->challenges[2]);
  ASSERT_TRUE(PriceShown(popup, 2));
  SetGems(100);
  // Clears whatever was recorded up to here, SetGems included, so the one event left is the
  // purchase.
  analytics->resourceEvents.clear();
  Tap(popup->challenges[2]);
  ASSERT_EQ(analytics->resourceEvents.size(), 1u);
  const auto& event = analytics->resourceEvents[0];
  EXPECT_EQ(event.flow, ResourceFlow::Sink);
  EXPECT_EQ(event.itemType, "challenge");
  EXPECT_EQ(event.itemId, "2");
  EXPECT_FLOAT_EQ(event.amount, static_cast<float>(Reward(2) / 10));
}

TEST_F(PopupChallengeTest, ThePriceIsATenthOfTheRewardRoundedDown) {
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    // Integer division drops the rest: challenge 1 with a reward of 75 costs 7.
    EXPECT_EQ(Popup_Challenge::Price(n), Reward(n) / 10);
  }
  EXPECT_EQ(Reward(8), 250);
  EXPECT_EQ(Popup_Challenge::Price(8), 25);
  // 18 modulo ten challenges is 8, the challenge checked above.
  EXPECT_EQ(Popup_Challenge::Price(18), 25) << "the index wraps round the challenges";
}

// The last chance over a challenge run.
class PopupPreloseTest : public PopupTest {
 protected:
  Ref<Popup_Challenge_Prelose> Open() {
    auto popup = manager->OpenPopup<Popup_Challenge_Prelose>();
    EXPECT_TRUE(popup);
    if (popup) popup->Setup([this](bool keepmove) { answers.push_back(keepmove); });
    Settle();
    return popup;
  }
  // One entry per answer, true for keeping on; comparing the whole vector also catches a second
  // answer.
  std::vector<bool> answers;
};

TEST_F(PopupPreloseTest, TheAdWatchedKeepsTheRunMoving) {
  LoadAd();
  auto popup = Open();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->adButton->watchAdLabel->text,
            "x" + std::to_string(PimConfig::AdPlaces().prelose.reward));
  Tap(popup->adButton->watchAdButton);
  WatchAd();
  // The popup has answered already, so the back key must not add a false.
  PressBack();
  Settle();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(popup);
}

TEST_F(PopupPreloseTest, NoThanksAndTheBackKeyBothGiveUpOnce) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "no thanks");
    // Both rounds share the fixture, so the first answer has to go before the second popup opens.
    answers.clear();
    auto popup = Open();
    ASSERT_TRUE(popup);
    if (byKey)
      PressBack();
    else
      Tap(popup->nothankButton);
    // A second close while the popup is going away must not answer again.
    PressBack();
    Settle();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(popup);
  }
}

}  // namespace
}  // namespace ss::test

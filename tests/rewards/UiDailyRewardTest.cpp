/*
 * Drives the daily reward button through its countdown, its claim and its restart, on a small view
 * built by hand. SetUp fills the reward table with two known gem amounts and arms the timer for 60
 * seconds. A test that wants the reward ready moves the clock before it builds the view, then
 * presses the button and reads the result from the label, the top popup and the profile's daily
 * index.
 */
#include "rewards/UiDailyReward.h"

#include <gtest/gtest.h>

#include "config/PimConfig.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/PimReward.h"
#include "rewards/PopupFixture.h"
#include "rewards/Popup_Reward.h"
#include "services/OnlineTimer.h"
#include "shell/PopupConfirm.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

// The daily button on the canvas, after a first launch (whose start-up sets the timer to one
// minute).
class UiDailyRewardTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The amounts differ, so the value in the popup tells which entry was used: 40 belongs to
    // index 0.
    PimReward::Instance().dailyRewards = {RewardModel{Type::Gem, 0, 40},
                                          RewardModel{Type::Gem, 0, 70}};
    Online::Timer::Set(PimConfig::DailyReward().timerId, 60);
  }
  void MakeView() {
    auto object = GameObject::Create("Daily");
    auto rect = object->ReplaceTransform<RectTransform>();
    object->transform().SetParent(&manager->canvas->transform(), false);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 200);
    object->AddComponent<Image>();
    auto button = object->AddComponent<Button>();
    auto labelObject = GameObject::Create("Label");
    labelObject->ReplaceTransform<RectTransform>();
    labelObject->transform().SetParent(&object->transform(), false);
    auto label = labelObject->AddComponent<Text>();
    // Without this the label, which lies over the button, could take the press meant for it.
    label->raycastTarget = false;
    view = object->AddComponent<UiDailyReward>();
    // Both references are set before the first frame runs, so the view finds them when it starts
    // to work.
    view->button = button;
    view->label = label;
    RunFrames(1);
  }
  std::string Label() const { return view->label->text; }
  Ref<UiDailyReward> view;
};

TEST_F(UiDailyRewardTest, FirstLaunchCountsDownAMinuteThenClaimsAndRestartsADay) {
  MakeView();
  EXPECT_EQ(Label(), "01:00");
  Wait(30);
  EXPECT_EQ(Label(), "00:30");
  // Too early: only the message.
  Tap(view->button);
  EXPECT_EQ(TopMessage(), UiDailyReward::kNotReadyText);
  EXPECT_FALSE(Top<Popup_Reward>());
  EXPECT_EQ(Profile::DailyAwardIndex(), 0);
  PressBack();
  Settle();
  Wait(30);
  EXPECT_EQ(Label(), "DAILY\nREWARD");

  Tap(view->button);
  auto popup = Top<Popup_Reward>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->reward().value, 40);
  // The index moves on when the popup opens, before the claim button is pressed.
  EXPECT_EQ(Profile::DailyAwardIndex(), 1);
  Wait(1);
  // The restarted timer holds a day of 86400 seconds, and one of them has passed.
  EXPECT_EQ(Label(), "23:59:59");
  Settle();
  // From an empty balance, the 40 gems at the end can only come from this claim.
  SetGems(0);
  Tap(popup->claimButton);
  EXPECT_EQ(Profile::Gems(), 40);
}

TEST_F(UiDailyRewardTest, TwoPressesWithinASecondOpenOneReward) {
  // The timer was armed for 60 seconds, so 120 put it past its end before the view exists.
  now += std::chrono::seconds(120);
  MakeView();
  ASSERT_EQ(Label(), "DAILY\nREWARD");
  view->button->onClick.Invoke();
  view->button->onClick
      .Invoke();  // an invoke bypasses the non-interactive look; the timer does not
  EXPECT_FALSE(view->button->interactable());
  EXPECT_EQ(Profile::DailyAwardIndex(), 1);
  EXPECT_EQ(TopMessage(), UiDailyReward::kNotReadyText);
  // At 60 frames a second this is just over a second. The button then takes presses again although
  // the countdown runs, so that an early press can still bring up the message.
  RunFrames(61);
  EXPECT_TRUE(view->button->interactable());
}

TEST_F(UiDailyRewardTest, ARemoteIntervalChangeAppliesFromTheNextStart) {
  now += std::chrono::seconds(120);
  MakeView();
  PimConfig::DailyReward().interval = 3600;
  view->button->onClick.Invoke();
  Wait(1);
  EXPECT_EQ(Label(), "23:59:59") << "the view holds the interval it started with";
  Destroy(Ref<GameObject>(&view->gameObject()));
  RunFrames(1);
  // The running timer was started with the old interval, so a whole day must pass; the new 3600
  // seconds would not be enough.
  now += std::chrono::seconds(86400);
  MakeView();
  ASSERT_EQ(Label(), "DAILY\nREWARD");
  view->button->onClick.Invoke();
  Wait(1);
  // 3600 seconds less one, and the hours are dropped from the text when there are none.
  EXPECT_EQ(Label(), "59:59");
}

}  // namespace
}  // namespace ss::test

/*
 * Checks the lucky wheel from the reward table to the paid prize. Open sets the popup up, which
 * draws both prizes, so a test writes the table and the ad place's reward before it calls Open. A
 * spin turns the wheel to a sector that fits the prize; sectors are 60 degrees wide and the wheel
 * rests on a middle, such as 30 for sector 0 or 150 for sector 2. A gem or item prize then opens
 * the reward popup, while an empty first spin leads straight to the offer of a second for an ad.
 */
#include "rewards/Popup_Lucky_Spin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/AdButton.h"
#include "rewards/PimReward.h"
#include "rewards/PopupFixture.h"
#include "rewards/Popup_Reward.h"
#include "services/AudioManager.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

// The wheel from its shipped template, with sounds recorded and R = 25 gems.
class PopupLuckySpinTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    recorder = &AudioSystem::Use(std::make_unique<RecordingAudioBackend>());
    const auto& sounds = PimFactory::Instance().soundEffects;
    AudioClip::Add(sounds.luckySpin, ToneClip(sounds.luckySpin, 0.05f));
    AudioClip::Add(sounds.emptyReward, ToneClip(sounds.emptyReward, 0.05f));
    GameObject::Create("Audio")->AddComponent<AudioManager>();
    PimConfig::AdPlaces().luckySpinner.reward = R;
    AddGemPresenter();
  }
  Ref<Popup_Lucky_Spin> Open() {
    auto popup = manager->OpenPopup<Popup_Lucky_Spin>();
    EXPECT_TRUE(popup);
    if (popup) popup->Setup();
    Settle();
    return popup;
  }
  // Spins and waits for the wheel to stop; gives the angle it stopped at.
  float SpinToTheEnd(const Ref<Popup_Lucky_Spin>& wheel) {
    Tap(wheel->spinButton);
    EXPECT_TRUE(wheel->spinning());
    // The wheel can close itself while this waits, as after an empty second spin. The Ref then
    // turns false, which ends the wait, and -1 stands for no angle.
    EXPECT_TRUE(runtime().RunUntil([&] { return !wheel || !wheel->spinning(); }, 3000));
    return wheel ? wheel->WheelAngle() : -1;
  }
  int Played(const std::string& clip) const {
    int n = 0;
    for (const auto& p : recorder->played()) n += p.clip == clip ? 1 : 0;
    return n;
  }
  // The sector whose middle the wheel rests on (it may overrun by one slow step).
  static int SectorAt(float angle) { return static_cast<int>(std::floor(angle / 60)) % 6; }

  static constexpr int R = 25;
  RecordingAudioBackend* recorder = nullptr;
};

TEST_F(PopupLuckySpinTest, TheSectorLabelsComeFromTheRewardTableAndTheAdPlace) {
  struct Case {
    const char* what;
    int r;
    std::vector<RewardModel> table;
    const char* labels[6];
  };
  // Sectors 0 and 2 show R and 2R. Sector 4 shows a gem prize above 2R: 120 for R = 25, although
  // 80 also lies above 50 and stands later in the table. With none above, it falls back to 2R and
  // a plus, so R = 40 gives 80+.
  const Case cases[] = {
      {"R = 25, a big prize in the table",
       25,
       {RewardModel{Type::Gem, 0, 25}, RewardModel{Type::Gem, 0, 120},
        RewardModel{Type::Gem, 0, 80}},
       {"25", "ITEM", "50", "ITEM", "120", "EMPTY"}},
      {"R = 40, nothing above 2R",
       40,
       {RewardModel{Type::Gem, 0, 40}, RewardModel{Type::Character, 100, 2}},
       {"40", "ITEM", "80", "ITEM", "80+", "EMPTY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PimConfig::AdPlaces().luckySpinner.reward = c.r;
    PimReward::Instance().luckySpinRewards = c.table;
    auto wheel = Open();
    ASSERT_TRUE(wheel);
    for (int e = 0; e < 6; ++e) {
      Transform* label = wheel->luckySpinner->Find("Sector" + std::to_string(e) + "/Label");
      ASSERT_TRUE(label) << e;
      EXPECT_EQ(label->gameObject().GetComponent<Text>()->text, c.labels[e]) << "sector " << e;
    }
    wheel->Back();
    Settle();
  }
}

TEST_F(PopupLuckySpinTest, TwoSpinsTheSecondForAnAd) {
  PimReward::Instance().luckySpinRewards = {RewardModel{Type::Gem, 0, R},
                                            RewardModel{Type::Character, 100, 2}};
  SetGems(0);
  auto wheel = Open();
  ASSERT_TRUE(wheel);
  // The index moves one step for each prize drawn: the gems in the first row are for the free
  // spin, the character in the second for the ad spin.
  EXPECT_EQ(Profile::LuckySpinAwardIndex(), 2) << "both prizes are drawn at set-up";
  EXPECT_FALSE(wheel->adButton->gameObject().activeSelf());
  EXPECT_FALSE(wheel->loseButton->gameObject().activeSelf());

  float angle = SpinToTheEnd(wheel);
  EXPECT_NEAR(angle, 30, 1.0f);
  auto prize = Top<Popup_Reward>();
  ASSERT_TRUE(prize);
  EXPECT_EQ(prize->reward(), (RewardModel{Type::Gem, 0, R}));
  Settle();
  Tap(prize->claimButton);
  // The gems are in the profile one frame after the tap, so the balance does not wait for the
  // particles to land.
  EXPECT_EQ(Profile::Gems(), R);
  RunFrames(200);  // the gems land and the prize popup closes
  Settle();
  EXPECT_FALSE(prize);

  // The second chance for an ad.
  EXPECT_TRUE(wheel->adButton->gameObject().activeSelf());
  EXPECT_TRUE(wheel->loseButton->gameObject().activeSelf());
  EXPECT_FALSE(wheel->spinButton->gameObject().activeSelf());
  EXPECT_EQ(wheel->adButton->watchAdLabel->text, Popup_Lucky_Spin::kSpinAgainText);
  LoadAd();
  Settle();
  Tap(wheel->adButton->watchAdButton);
  WatchAd();
  EXPECT_TRUE(wheel->spinButton->gameObject().activeSelf());
  EXPECT_TRUE(wheel->spinButton->interactable());
  EXPECT_FALSE(wheel->adButton->gameObject().activeSelf());

  angle = SpinToTheEnd(wheel);
  const int sector = SectorAt(angle);
  EXPECT_TRUE(sector == 1 || sector == 3) << angle;
  // A character may land in either item sector, at 90 or 210 degrees; less 30, both are multiples
  // of 60. A small overrun such as 90.5 leaves 0.5 and passes, but a stop short at 89.5 leaves
  // 59.5 and fails.
  EXPECT_NEAR(std::fmod(angle - 30, 60), 0, 1.0f);
  prize = Top<Popup_Reward>();
  ASSERT_TRUE(prize);
  EXPECT_EQ(prize->reward().rewardType, Type::Character);
  Settle();
  Tap(prize->claimButton);
  EXPECT_TRUE(Profile::Items::Exist("Character2"));
  Tap(prize->loseIt);
  Settle();
  EXPECT_FALSE(prize);
  EXPECT_FALSE(wheel) << "after the second prize the wheel closes too";
}

TEST_F(PopupLuckySpinTest, AnEmptyFirstSpinGoesStraightToTheAdOffer) {
  PimReward::Instance().luckySpinRewards = {RewardModel{Type::Empty, 0, 0},
                                            RewardModel{Type::Empty, 0, 0}};
  auto wheel = Open();
  ASSERT_TRUE(wheel);
  const float angle = SpinToTheEnd(wheel);
  EXPECT_EQ(SectorAt(angle), 5);
  EXPECT_FALSE(Top<Popup_Reward>());
  EXPECT_EQ(Played(PimFactory::Instance().soundEffects.emptyReward), 1);
  EXPECT_TRUE(wheel->adButton->gameObject().activeSelf());
  // An empty second spin closes the wheel at once.
  LoadAd();
  Settle();
  Tap(wheel->adButton->watchAdButton);
  WatchAd();
  SpinToTheEnd(wheel);
  Settle();
  EXPECT_FALSE(wheel);
}

TEST_F(PopupLuckySpinTest, SectorsFollowThePrize) {
  struct Case {
    const char* label;
    RewardModel reward;
    std::set<int> sectors;
  };
  // Gems from R to just under 2R share sector 0: 25 * 3 / 2 is 37 in whole numbers, below 50.
  // Exactly 50 moves to sector 2, and 75 to sector 4.
  const Case cases[] = {
      {"R gems", {Type::Gem, 0, R}, {0}},
      {"1.5 R gems", {Type::Gem, 0, R * 3 / 2}, {0}},
      {"2 R gems", {Type::Gem, 0, 2 * R}, {2}},
      {"3 R gems", {Type::Gem, 0, 3 * R}, {4}},
      {"empty", {Type::Empty, 0, 0}, {5}},
      {"ball", {Type::Ball, 10, 1}, {1, 3}},
      {"trampoline", {Type::Trampoline, 10, 1}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::set<int> seen;
    // An item may fall in sector 1 or 3, so one call cannot show both. Forty calls gather the set,
    // and the other prizes must give the same sector throughout.
    for (int i = 0; i < 40; ++i) seen.insert(Popup_Lucky_Spin::SectorOf(c.reward));
    EXPECT_EQ(seen, c.sectors);
  }
  // A type that SectorOf does not handle must still give a sector, so it lands on the empty one
  // and logs an error.
  const RewardModel odd{static_cast<Type>(9), 0, 0};
  EXPECT_EQ(Popup_Lucky_Spin::SectorOf(odd), 5);
  EXPECT_TRUE(log_.Contains("Reward Type is not handled", LogLevel::Error));
}

// Game seconds from the press on spin until the prize is paid: the wheel turns and stops,
// the prize popup comes up, a claim is pressed as soon as it can be, and the gems land (or
// the chest opens); for nothing, until the second-chance offer is up.
TEST_F(PopupLuckySpinTest, ASpinAndItsPrizeTakeAtMostFiveSeconds) {
  struct Case {
    const char* label;
    RewardModel prize;
    float startAngle;
  };
  // The start angles vary how far the wheel has to go. At 31 it is just past the middle of sector
  // 0 at 30, so it needs 359 degrees to come back there.
  const Case cases[] = {
      {"R gems", {Type::Gem, 0, R}, 0},
      {"R gems from just past the sector", {Type::Gem, 0, R}, 31},
      {"2 R gems", {Type::Gem, 0, 2 * R}, 200},
      {"many gems, the farthest sector", {Type::Gem, 0, 9 * R}, 359},
      {"a ball", {Type::Ball, 100, 1}, 90},
      {"nothing", {Type::Empty, 0, 0}, 10},
  };
  const double frame = 1.0 / 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The index is kept in the profile and moves on as a wheel is set up, so it is put back before
    // the one-row table goes in.
    Profile::SetLuckySpinAwardIndex(0);
    PimReward::Instance().luckySpinRewards = {c.prize};
    auto wheel = Open();
    ASSERT_TRUE(wheel);
    wheel->luckySpinner->SetLocalEulerAngles({0, 0, c.startAngle});
    Tap(wheel->spinButton);
    ASSERT_TRUE(wheel->spinning());
    int frames = 0;
    // The phases share one frame count, so the total runs on from the spin to the payment. The cap
    // of 1200 frames, or 20 seconds, covers them together, and reaching it fails the check below.
    auto until = [&](auto done) {
      for (; !done() && frames < 1200; ++frames) RunFrames(1);
    };
    until([&] { return !wheel->spinning(); });
    const double turning = frames * frame;
    EXPECT_LE(turning, 3.2) << "the wheel alone";
    Ref<Popup_Reward> prize;
    if (c.prize.rewardType == Type::Empty) {
      until([&] { return wheel->adButton->gameObject().activeInHierarchy(); });
    } else {
      // Pressed on every frame until the claim takes: the popup must be up to take it.
      until([&] {
        // The popup is looked up anew on each frame, as it may not be up yet. A tap queued here is
        // handled in the next frame, and a claim button that no longer takes taps means the claim
        // went through.
        prize = Top<Popup_Reward>();
        if (!prize || !prize->claimButton) return false;
        if (!prize->claimButton->interactable()) return true;  // taken: the chest opens
        const auto& rect = static_cast<RectTransform&>(prize->claimButton->transform());
        Input::QueueTap(rect.screenRect().center());
        return false;
      });
      // Gems count as paid once their popup has closed by itself. For a ball the opened chest is
      // the end, so that popup is closed by a tap further down.
      if (c.prize.rewardType == Type::Gem) until([&] { return !prize; });
    }
    const double total = frames * frame;
    EXPECT_LT(frames, 1200) << "the prize never came";
    EXPECT_LE(total, 5.0) << "wheel " << turning << " s";
    EXPECT_GT(total, 1.0) << "a spin is seen turning";
    if (prize) Tap(prize->loseIt);
    RunFrames(5);
    if (wheel) wheel->Back();
    Settle();
  }
}

TEST_F(PopupLuckySpinTest, AnEmptyTablePaysRGemsOnBothSpins) {
  PimReward::Instance().luckySpinRewards.clear();
  auto wheel = Open();
  ASSERT_TRUE(wheel);
  // With no rows to draw from, both prizes fall back to the ad place's reward, here 25 gems.
  EXPECT_EQ(wheel->reward, (RewardModel{Type::Gem, 0, R}));
  EXPECT_EQ(wheel->rewardAd, (RewardModel{Type::Gem, 0, R}));
  EXPECT_NEAR(SpinToTheEnd(wheel), 30, 1.0f);
}

TEST_F(PopupLuckySpinTest, TheTickFollowsTheRotationAlsoAcross360) {
  auto wheel = Open();
  ASSERT_TRUE(wheel);
  const std::string tick = PimFactory::Instance().soundEffects.luckySpin;
  const int before = Played(tick);
  // Two full turns at 10 degrees a frame: a tick once the turn since the last one passes 60.
  float z = 0;
  for (int i = 0; i < 72; ++i) {
    z += 10;
    wheel->luckySpinner->SetLocalEulerAngles({0, 0, z});
    RunFrames(1);
  }
  // At 10 degrees a frame the turn first exceeds 60 at 70, on the seventh frame, as 60 itself is
  // not enough. So 720 degrees hold ten steps of 70, not twelve of 60.
  EXPECT_EQ(Played(tick) - before, 10);
}

TEST_F(PopupLuckySpinTest, TheSlowDownEndsOnTheSectorAndNeverCreepsBelowMinSpeed) {
  PimReward::Instance().luckySpinRewards = {RewardModel{Type::Gem, 0, 2 * R}};
  auto wheel = Open();
  ASSERT_TRUE(wheel);
  Tap(wheel->spinButton);
  float last = wheel->WheelAngle();
  float turned = 0, slowest = 1e9f;
  while (wheel->spinning()) {
    RunFrames(1);
    float step = wheel->WheelAngle() - last;
    // The angle wraps at 360: going from 355 to 5 gives -350, which becomes a step of 10.
    if (step < 0) step += 360;
    last = wheel->WheelAngle();
    // The frame on which the spin ends and frames without movement are left out, so that slowest
    // holds speeds of a turning wheel.
    if (wheel->spinning() && step > 0) slowest = std::min(slowest, step);
    turned += step;
    ASSERT_LT(turned, 20000) << "the wheel must stop";
  }
  // minSpeed is in degrees a second and a step is one frame, so the limit is a sixtieth of it; the
  // 0.01 allows for rounding.
  EXPECT_GE(slowest, wheel->minSpeed / 60 - 0.01f);
  EXPECT_GT(turned, 3 * 360) << "several full turns";
  EXPECT_NEAR(wheel->WheelAngle(), 150, 1.0f);
}

}  // namespace
}  // namespace ss::test

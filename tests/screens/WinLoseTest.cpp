// The win and lose screens from their shipped templates: headlines, the progress shown after
// a loss, the count-up of a multiplied reward, and that every reward is credited once.
#include <gtest/gtest.h>

#include "config/PimConfig.h"
#include "gameplay/PlayModel.h"
#include "modes/LoopFixture.h"
#include "platform/ui/RectTransform.h"
#include "profile/Profile.h"
#include "rewards/UiParticleResourcePresenter.h"
#include "screens/State_Lose.h"
#include "screens/State_Win.h"

namespace ss::test {
namespace {

TEST(LosePercentTest, RoundsHalvesToEvenAndATrackWithoutLengthShowsNothing) {
  struct Case {
    float passed, length;
    int percent;
  };
  for (Case c : {Case{45, 90, 50}, Case{0, 90, 0}, Case{90, 90, 100}, Case{1, 8, 12},
                 Case{3, 8, 38}, Case{45, 0, 0}, Case{45, -5, 0}}) {
    EXPECT_EQ(State_Lose::Percent(c.passed, c.length), c.percent) << c.passed << " of " << c.length;
  }
}

class ResultScreenTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
  }
  Ref<State_Win> OpenWin(int amount) {
    auto win = GameManager::Game()->OpenState<State_Win>(false);
    win->Setup([this] { ++closed; }, amount);
    RunFrames(2);
    return win;
  }
  int closed = 0;
};

TEST_F(ResultScreenTest, TheLoseScreenShowsHowFarTheRunGot) {
  struct Case {
    float passed, length;
    const char* label;
    float fill;  // share of the full bar
  };
  for (Case c : {Case{45, 90, "50% Completed!", 0.5f}, Case{0, 90, "0% Completed!", 0},
                 Case{45, 0, "0% Completed!", 0}}) {
    PlayModel::level().index = 7;
    PlayModel::stats().pathPassed = c.passed;
    PlayModel::stats().pathLength = c.length;
    auto lose = GameManager::Game()->OpenState<State_Lose>(false);
    lose->Setup({});
    RunFrames(2);
    EXPECT_EQ(lose->levelLabel->text, "LEVEL 7\nFAILED!");
    EXPECT_EQ(lose->progressLabel->text, c.label);
    auto bar = lose->progressBar;
    ASSERT_GT(bar->initwidth, 0);
    auto rect = bar->gameObject().GetComponent<RectTransform>();
    EXPECT_NEAR(rect->rect().width, bar->initwidth * c.fill, 1e-3) << c.passed << "/" << c.length;
  }
}

TEST_F(ResultScreenTest, TryAgainAnswersOnceAndStaysOnTheLevel) {
  auto lose = GameManager::Game()->OpenState<State_Lose>(false);
  int answers = 0;
  bool skipped = true;
  lose->Setup([&](bool isSkip) {
    ++answers;
    skipped = isSkip;
  });
  RunFrames(2);
  lose->tryAgainButton->onClick.Invoke();
  EXPECT_FALSE(lose->tryAgainButton->interactable());
  lose->tryAgainButton->onClick.Invoke();
  lose->Back();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(skipped);
}

TEST_F(ResultScreenTest, TheMultipliedRewardCountsUpInStepsOfNine) {
  auto win = OpenWin(10);
  EXPECT_EQ(win->winGemReward->text, "10");
  std::vector<std::string> shown;
  win->StartRoutine(win->MultiplyRewardAnimation(10, 30));
  shown.push_back(win->winGemReward->text);
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    if (win->winGemReward->text != shown.back()) shown.push_back(win->winGemReward->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"19", "28", "30"}));
}

TEST_F(ResultScreenTest, WithoutAnAdOnlyNextShowsAndCreditsOnceAfterTheParticles) {
  PlayModel::level().isChallenging = false;
  PlayModel::level().index = 4;
  auto win = OpenWin(10);
  EXPECT_EQ(win->levelLabel->text, "LEVEL 4\nCOMPLETED");
  EXPECT_TRUE(win->nextButton->gameObject().activeSelf());
  EXPECT_FALSE(win->noButton->gameObject().activeSelf());
  EXPECT_FALSE(win->adButton->gameObject().activeSelf());
  // The menu it replaced (with its own gem counter) hides, then goes.
  ASSERT_TRUE(
      runtime().RunUntil([] { return UiParticleResourcePresenter::enabled().size() == 1u; }, 120));
  const int gems = Profile::Gems();
  win->nextButton->onClick.Invoke();
  EXPECT_EQ(Profile::Gems(), gems + 10);
  RunFrames(40);  // 12 particles take 0.1 + 0.48 + 0.3 s
  EXPECT_EQ(closed, 0);
  RunFrames(60);
  EXPECT_EQ(closed, 1);
  win->nextButton->onClick.Invoke();  // after crediting: only closes, and only once
  win->Back();
  EXPECT_EQ(Profile::Gems(), gems + 10);
  EXPECT_EQ(closed, 1);
}

TEST_F(ResultScreenTest, AWatchedAdCreditsTheRewardTimesThePlacesFactor) {
  ASSERT_TRUE(LoadRewarded());
  PlayModel::level().isChallenging = true;
  PlayModel::level().index = 2;
  auto win = OpenWin(10);
  EXPECT_EQ(win->levelLabel->text, "LEVEL 2\nCOMPLETED");
  ASSERT_TRUE(win->adButton->gameObject().activeSelf());
  EXPECT_TRUE(win->noButton->gameObject().activeSelf());
  EXPECT_FALSE(win->nextButton->gameObject().activeSelf());
  const int factor = PimConfig::AdPlaces().winClaimChallenge.reward;
  EXPECT_EQ(win->adButton->watchAdLabel->text, "Claim x" + std::to_string(factor));
  const int gems = Profile::Gems();
  win->adButton->watchAdButton->onClick.Invoke();
  ASSERT_NE(ads->LastShow(), nullptr);
  ads->LastShow()->Reward();
  EXPECT_EQ(Profile::Gems(), gems + 10 * factor);
  EXPECT_TRUE(win->alreadyGotReward);
  EXPECT_TRUE(win->nextButton->gameObject().activeSelf());
  EXPECT_FALSE(win->noButton->gameObject().activeSelf());
  win->noButton->onClick.Invoke();  // a hidden button still only closes
  EXPECT_EQ(Profile::Gems(), gems + 10 * factor);
  EXPECT_EQ(closed, 1);
}

TEST_F(ResultScreenTest, BackBeforeClaimingClosesWithoutGems) {
  auto win = OpenWin(10);
  const int gems = Profile::Gems();
  win->Back();
  win->Back();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Profile::Gems(), gems);
}

}  // namespace
}  // namespace ss::test

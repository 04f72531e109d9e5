#include "gameplay/Bot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RacerFixture.h"
#include "gameplay/Ball.h"

namespace ss::test {
namespace {

// The rival of a two-racer level throws on its own; its throws are seen as the ball count
// going down (a campaign counts every throw).
class BotTest : public RacerTest {
 protected:
  // Game times of the rival's throws over `seconds`, at 100 frames a second.
  std::vector<double> ThrowTimes(double seconds) {
    std::vector<double> times;
    int balls = PlayModel::stats().currentBalls;
    for (int f = 0; f < static_cast<int>(seconds * 100); ++f) {
      RunFrames(1, 0.01f);
      if (PlayModel::stats().currentBalls < balls) times.push_back(runtime().time().time);
      balls = PlayModel::stats().currentBalls;
    }
    return times;
  }
};

TEST_F(BotTest, ARivalTriesAThrowEveryHalfToThreeSecondsOnceTheRunStarts) {
  auto racers = Build({{0, 0}, {1, 0}}, 2);
  ASSERT_TRUE(racers[1]->GetComponent<Bot>());
  EXPECT_FALSE(racers[0]->GetComponent<Bot>());
  // Behind the menu (Ready) the tries do nothing.
  EXPECT_TRUE(ThrowTimes(8).empty());
  EXPECT_TRUE(racers[1]->ball);
  racers[1]->Play();
  const double start = runtime().time().time;
  const auto times = ThrowTimes(60);
  ASSERT_GE(times.size(), 10u);
  // A throw needs a ball back first (a landing), so gaps can exceed 3 s, never undercut 0.5 s.
  double last = start;
  for (double t : times) {
    EXPECT_GE(t - last, 0.5 - 0.011);
    last = t;
  }
  EXPECT_EQ(racers[0]->State(), Player::StateMode::Ready);
}

// A level that makes the rival aim: every throw waits for the best moment of its bounce,
// mid-rise on the test track; without aim the throws fall anywhere in the bounce.
TEST_F(BotTest, AnAimingRivalThrowsAtTheBestMomentOfItsBounce) {
  for (int aim : {100, 0}) {
    auto racers = Build({{0, 0}, {1, 0}}, 2);
    PlayModel::level().rivalWaitChance = 0;
    PlayModel::level().rivalAim = aim;
    racers[1]->Play();
    std::vector<float> phases;
    int balls = PlayModel::stats().currentBalls;
    for (int f = 0; f < 3000; ++f) {
      RunFrames(1, 0.01f);
      if (PlayModel::stats().currentBalls < balls) phases.push_back(racers[1]->movement->time);
      balls = PlayModel::stats().currentBalls;
    }
    ASSERT_GE(phases.size(), 5u) << "aim " << aim;
    const auto atBest = [](float p) {
      return p >= Bot::kBestPhase && p < Bot::kBestPhase + Bot::kAimWindow + 0.011f;
    };
    if (aim == 100)
      EXPECT_TRUE(std::all_of(phases.begin(), phases.end(), atBest));
    else
      EXPECT_FALSE(std::all_of(phases.begin(), phases.end(), atBest));
  }
}

// The level sets the rival's patience: one that always waits throws every 3 s at the
// soonest; one that never waits throws at every bounce, half a second after its landing.
class BotPatienceTest : public BotTest, public ::testing::WithParamInterface<int> {};

TEST_P(BotPatienceTest, TheLevelsWaitChanceSetsWhenTheRivalThrows) {
  const int waitChance = GetParam();
  auto racers = Build({{0, 0}, {1, 0}}, 2);
  PlayModel::level().rivalWaitChance = waitChance;
  racers[1]->Play();
  const auto times = ThrowTimes(30);
  ASSERT_GE(times.size(), 5u);
  double shortest = 1e9, longest = 0;
  for (size_t i = 1; i < times.size(); ++i) {
    shortest = std::min(shortest, times[i] - times[i - 1]);
    longest = std::max(longest, times[i] - times[i - 1]);
  }
  if (waitChance == 100) {
    EXPECT_GE(shortest, 3.0 - 0.011);
  } else {
    EXPECT_LT(shortest, 3.0);
    EXPECT_LT(longest, 3.2 + 0.5);  // one bounce: a ball back at every landing
  }
}

INSTANTIATE_TEST_SUITE_P(WaitChances, BotPatienceTest, ::testing::Values(100, 0));

}  // namespace
}  // namespace ss::test

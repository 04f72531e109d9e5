#include "gameplay/Bot.h"

#include <gtest/gtest.h>

#include <map>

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

// The level sets the rival's patience: one that always waits throws every 3 s at the
// soonest, one that never waits throws as soon as it holds a ball again.
TEST_F(BotTest, TheLevelsWaitChanceSetsHowOftenTheRivalThrows) {
  std::map<int, std::vector<double>> times;
  for (int waitChance : {100, 0}) {
    auto racers = Build({{0, 0}, {1, 0}}, 2);
    PlayModel::level().rivalWaitChance = waitChance;
    racers[1]->Play();
    times[waitChance] = ThrowTimes(60);
  }
  ASSERT_GE(times[100].size(), 5u);
  for (size_t i = 1; i < times[100].size(); ++i)
    EXPECT_GE(times[100][i] - times[100][i - 1], 3.0 - 0.011);
  EXPECT_GT(times[0].size(), times[100].size() * 3 / 2);
}

}  // namespace
}  // namespace ss::test

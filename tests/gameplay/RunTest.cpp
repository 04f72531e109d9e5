// A whole race on the shipped content, in real physics: two racers, both thrown for by a Bot,
// play until one has dunked into its last basket; the other is then sent to the finish, as
// the playing state does. Checks the race's end and that the run counters add up.
#include <gtest/gtest.h>

#include <set>

#include "TestRuntime.h"
#include "gameplay/Ball.h"
#include "gameplay/Bot.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"

namespace ss::test {
namespace {

using State = Player::StateMode;

class RunTest : public RuntimeTest {};

TEST_F(RunTest, TwoBotsRaceToThePodiumAndTheRunCountersAddUp) {
  runtime();
  // Campaign level 2 as the campaign sets it up: the human and one rival with ids 3.
  const LevelConfig* level = PimFactory::Levels::Get(2);
  ASSERT_TRUE(level);
  PlayModel::Reset();
  PlayModel::level().index = 2;
  PlayModel::level().theme = 0;
  PlayModel::level().segments = &level->segments;
  PlayModel::players().push_back({0, 0, 0, 0});
  PlayModel::players().push_back({1, 3, 3, 3});
  PimFactory::HUD::Reset();
  Playground::Instance()->Load();
  RunFrames(1);
  const int ordinary = static_cast<int>(level->segments.size());
  ASSERT_EQ(static_cast<int>(Segment::all().size()), ordinary + 1);

  std::vector<Ref<Player>> racers;
  for (const Ref<Racer>& r : Playground::players()) racers.push_back(r.As<Player>());
  ASSERT_EQ(racers.size(), 2u);
  racers[0]->gameObject().AddComponent<Bot>();  // the human throws on a timer too
  ASSERT_TRUE(racers[1]->GetComponent<Bot>());

  // The referee: the first racer to start finishing decides; the others are sent on.
  int decider = -1;
  int flights = 0;
  for (const Ref<Player>& r : racers) {
    Ref<Player> self = r;
    r->OnStateChanged.AddListener([&, self](State s) {
      if (s == State::Flying) ++flights;
      if (s != State::Finishing || decider >= 0) return;
      decider = self->Model().id;
      for (const Ref<Player>& other : racers)
        if (other != self) other->Finished();
    });
  }
  // Every ball that leaves a hand is thrown: seen at the end of each frame, once.
  std::set<uint64_t> thrown;
  auto countThrows = [&] {
    for (auto& ball : Playground::Instance()->gameObject().GetComponentsInChildren<Ball>())
      if (ball->player) thrown.insert(ball->InstanceId());
  };

  Playground::Play();
  const bool done = runtime().RunUntil(
      [&] {
        countThrows();
        return racers[0]->State() == State::Finished && racers[1]->State() == State::Finished;
      },
      60 * 600);
  ASSERT_TRUE(done) << "no finish in 10 minutes; decider " << decider;

  const PlayModel::Stats& stats = PlayModel::stats();
  ASSERT_GE(decider, 0);
  EXPECT_EQ(stats.winnerId, decider);
  const Ref<Segment>& end = Segment::all().back();
  ASSERT_TRUE(end->isEnd);
  EXPECT_EQ(end->rankId, 2);
  const Ref<Player>& winner = racers[decider];
  const Ref<Player>& other = racers[1 - decider];
  EXPECT_NEAR(glm::distance(winner->transform().position(), end->rankPlaces[0]->position()), 0,
              1e-3);
  EXPECT_NEAR(glm::distance(other->transform().position(), end->rankPlaces[1]->position()), 0,
              1e-3);
  // The decider dunked through every ordinary segment; the other flew as far as it got.
  EXPECT_EQ(winner->movement->roadIndex, ordinary);
  EXPECT_EQ(other->movement->roadIndex, ordinary);
  // Dunks: every flight, and the decider's last dunk that led to the end.
  EXPECT_EQ(stats.currentSegmentIndex, flights + 1);
  EXPECT_GE(flights, ordinary - 1);
  // A campaign counts thrown balls down and scored baskets up (a ball that scores after its
  // racer started finishing still counts); nothing is ever in the air.
  int baskets = 0;
  for (int road = 0; road < ordinary; ++road) baskets += Segment::all()[road]->basket->childCount();
  const int scored = 2 * ordinary - baskets;
  EXPECT_GE(scored, stats.currentSegmentIndex);
  EXPECT_EQ(stats.currentBalls, scored - static_cast<int>(thrown.size()));
  EXPECT_EQ(stats.midAirBalls, 0);
  EXPECT_GT(stats.pathPassed, 0);
  EXPECT_LE(stats.pathPassed, stats.pathLength);
  EXPECT_FLOAT_EQ(stats.pathLength, end->rankPlaces[0]->position().z);
  EXPECT_FALSE(log_.Contains("", LogLevel::Error)) << "the race logged an error";
}

}  // namespace
}  // namespace ss::test

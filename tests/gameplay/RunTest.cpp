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
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "platform/core/Time.h"
#include "storage/ResourceEx.h"

namespace ss::test {
namespace {

using State = Player::StateMode;

class RunTest : public RuntimeTest {
 protected:
  // Builds campaign level `index` as the campaign sets it up (the human and one rival with
  // ids 3) and gives the human's throws to `human`.
  template <class Thrower>
  void Load(int index) {
    runtime();
    level_ = PimFactory::Levels::Get(index);
    ASSERT_TRUE(level_);
    PlayModel::Reset();
    PlayModel::level().index = index;
    PlayModel::level().theme = 0;
    PlayModel::level().segments = &level_->segments;
    PlayModel::players().push_back({0, 0, 0, 0});
    PlayModel::players().push_back({1, 3, 3, 3});
    PimFactory::HUD::Reset();
    Playground::Instance()->Load();
    RunFrames(1);
    ASSERT_EQ(Segment::all().size(), level_->segments.size() + 1);
    for (const Ref<Racer>& r : Playground::players()) racers_.push_back(r.As<Player>());
    ASSERT_EQ(racers_.size(), 2u);
    racers_[0]->gameObject().AddComponent<Thrower>();
    ASSERT_TRUE(racers_[1]->GetComponent<Bot>());
  }
  // The referee of the playing state: the first racer to start finishing decides; the
  // others are sent on.
  void Referee() {
    for (const Ref<Player>& r : racers_) {
      Ref<Player> self = r;
      r->OnStateChanged.AddListener([this, self](State s) {
        if (s == State::Flying) ++flights_;
        if (s != State::Finishing || decider_ >= 0) return;
        decider_ = self->Model().id;
        decidedAt_ = Time::time();
        for (const Ref<Player>& other : racers_)
          if (other != self) other->Finished();
      });
    }
  }
  bool BothFinished() const {
    return racers_[0]->State() == State::Finished && racers_[1]->State() == State::Finished;
  }

  const LevelConfig* level_ = nullptr;
  std::vector<Ref<Player>> racers_;
  int decider_ = -1;
  int flights_ = 0;
  double decidedAt_ = 0;
};

// A player with good timing: throws as soon as a bounce reaches the height from which a throw
// scores (a third of the way up).
class WellTimedThrower : public Component {
 protected:
  void Start() override { player_ = GetComponent<Player>(); }
  // Throws in a short window from the segment's best moment (mid-bounce where it gives none),
  // as a player who has learnt each obstacle's timing does.
  void Update() override {
    if (!player_ || !player_->ball) return;
    const PlayerMovement& motion = *player_->movement;
    float from = 0.45f;
    const auto& segments = Segment::all();
    if (motion.roadIndex >= 0 && motion.roadIndex < static_cast<int>(segments.size()) &&
        segments[motion.roadIndex] && segments[motion.roadIndex]->bestPhase > 0)
      from = segments[motion.roadIndex]->bestPhase - 0.05f;
    const float t = motion.time;
    if (motion.state == PlayerMovement::StateMode::Jumping && t > from && t < from + 0.15f)
      player_->ShootBall();
  }

 private:
  Ref<Player> player_;
};

TEST_F(RunTest, TwoBotsRaceToThePodiumAndTheRunCountersAddUp) {
  Load<Bot>(2);  // the human throws on a timer too
  if (HasFatalFailure()) return;
  const int ordinary = static_cast<int>(level_->segments.size());
  std::vector<Ref<Player>>& racers = racers_;
  Referee();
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
        return BothFinished();
      },
      60 * 600);
  ASSERT_TRUE(done) << "no finish in 10 minutes; decider " << decider_;

  const PlayModel::Stats& stats = PlayModel::stats();
  const int decider = decider_;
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
  EXPECT_EQ(stats.currentSegmentIndex, flights_ + 1);
  EXPECT_GE(flights_, ordinary - 1);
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

// With the shipped tuning a race lasts the genre's usual 15 to 45 seconds for a player who
// times the throws, on the shortest and on the longest campaign level alike, and that player
// beats the rival that throws at random moments.
TEST_F(RunTest, AWellTimedPlayerWinsTheShortestAndLongestLevelsInAGamesLength) {
  size_t fewest = SIZE_MAX, most = 0;
  int shortest = -1, longest = -1;
  {
    runtime();
    const size_t count = ResourceEx::LoadAll(PimFactory::kLevels, false).size();
    ASSERT_GE(count, 30u);
    for (int i = 0; i < static_cast<int>(count); ++i) {
      const size_t n = PimFactory::Levels::Get(i)->segments.size();
      if (n < fewest) fewest = n, shortest = i;
      if (n > most) most = n, longest = i;
    }
  }
  for (int index : {shortest, longest}) {
    SCOPED_TRACE("level " + std::to_string(index));
    runtime_.reset();
    racers_.clear();
    decider_ = -1;
    Load<WellTimedThrower>(index);
    if (HasFatalFailure()) return;
    Referee();
    Playground::Play();
    const double start = Time::time();
    ASSERT_TRUE(runtime().RunUntil([&] { return BothFinished(); }, 60 * 120));
    EXPECT_EQ(decider_, 0) << "the rival beat a well-timed player";
    const double race = Time::time() - start;
    EXPECT_GE(race, 12.0);
    EXPECT_LE(race, 55.0);
    EXPECT_LE(decidedAt_ - start, 45.0);
  }
}

}  // namespace
}  // namespace ss::test

#include "platform/base/RunStates.h"

#include <gtest/gtest.h>

namespace ss::test {
namespace {

// A run of the game as the facades see it; the Runtime is one.
class GameRun : public RunStates {
 public:
  using RunStates::DestroyStates;
};

struct Counter {
  int value = 0;
};

// Counts the living instances, to see when a run's state goes away.
struct Tracked {
  static inline int alive = 0;
  Tracked() { ++alive; }
  ~Tracked() { --alive; }
};

TEST(RunStatesTest, EachRunHasItsOwnStateAndTheOuterIsCurrentAgainWhenAnInnerEnds) {
  ASSERT_EQ(RunStates::Current(), nullptr);
  {
    GameRun outer;
    EXPECT_EQ(RunStates::Current(), &outer);
    RunStates::Get().State<Counter>().value = 7;
    {
      GameRun inner;
      EXPECT_EQ(RunStates::Current(), &inner);
      EXPECT_EQ(RunStates::Get().State<Counter>().value, 0);
      RunStates::Get().State<Counter>().value = 3;
    }
    EXPECT_EQ(RunStates::Current(), &outer);
    EXPECT_EQ(RunStates::Get().State<Counter>().value, 7);
  }
  EXPECT_EQ(RunStates::Current(), nullptr);
}

TEST(RunStatesTest, AStateIsMadeOnceAndGoesWithItsRun) {
  {
    GameRun run;
    Tracked& first = run.State<Tracked>();
    EXPECT_EQ(&run.State<Tracked>(), &first);
    EXPECT_EQ(Tracked::alive, 1);
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(RunStatesTest, AfterDestroyStatesTheNextUseMakesAFreshState) {
  GameRun run;
  run.State<Counter>().value = 5;
  run.State<Tracked>();
  run.DestroyStates();
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(run.State<Counter>().value, 0);
}

}  // namespace
}  // namespace ss::test

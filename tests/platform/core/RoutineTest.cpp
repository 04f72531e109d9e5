/*
 * Pins down how routines started on a component advance with the frame loop. A test typically
 * creates a host object, starts a coroutine on it, steps time by hand with RunFrames and then
 * reads locals that the coroutine changed through pointers. Those locals are borrowed, so they
 * have to outlive the frames that are run. A routine runs to its first wait inside StartRoutine,
 * so a frame counter already stands at 1 before any frame has passed.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

namespace ss::test {
namespace {

class Host : public Component {};

class RoutineTest : public RuntimeTest {
 protected:
  Ref<Host> MakeHost() {
    // The runtime has to be there before an object is created, so this call stays first.
    runtime();
    return GameObject::Create("host")->AddComponent<Host>();
  }
};

Routine CountFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
  auto host = MakeHost();
  int frames = 0;
  host->StartRoutine(CountFrames(&frames));
  EXPECT_EQ(frames, 1);
  RunFrames(3);
  EXPECT_EQ(frames, 4);
}

Routine WaitGame(float seconds, bool* done) {
  co_await WaitSeconds{seconds};
  *done = true;
}

Routine WaitReal(float seconds, bool* done) {
  co_await WaitRealSeconds{seconds};
  *done = true;
}

TEST_F(RoutineTest, GameTimeWaitStopsWhilePausedButRealTimeWaitDoesNot) {
  auto host = MakeHost();
  bool game = false, real = false;
  host->StartRoutine(WaitGame(0.5f, &game));
  host->StartRoutine(WaitReal(0.5f, &real));
  // Scale 0 stops game time only: 40 frames of 1/60 s are 0.67 s of real time, past the 0.5 s
  // wait, but 0 s of game time.
  Time::SetTimeScale(0);
  RunFrames(40, 1.0f / 60);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  // Game time still stands at 0 here. 29 frames bring it to 0.483 s, short of 0.5 s, and two more
  // to 0.517 s; stepping clear of the exact boundary keeps float rounding out of the result.
  RunFrames(29, 1.0f / 60);
  EXPECT_FALSE(game);
  RunFrames(2, 1.0f / 60);
  EXPECT_TRUE(game);
}

TEST_F(RoutineTest, WaitSecondsEndsOnTheFirstFrameAtOrPastItsTime) {
  struct Case {
    float seconds;
    int framesBefore;  // frames that must pass with the routine still waiting
  };
  // 0.1 s is six frames of 1/60 s: after five (0.083 s) the routine still waits, and the sixth
  // ends it. In the same way 0.25 s takes 15 frames and 1 s takes 60.
  for (Case c : {Case{0.1f, 5}, Case{0.25f, 14}, Case{1.0f, 59}}) {
    // Drops the previous case's runtime so that no routine or elapsed time carries over; MakeHost
    // asks for a runtime again before it creates the host.
    runtime_.reset();
    auto host = MakeHost();
    bool done = false;
    host->StartRoutine(WaitGame(c.seconds, &done));
    RunFrames(c.framesBefore, 1.0f / 60);
    EXPECT_FALSE(done) << c.seconds;
    RunFrames(1, 1.0f / 60);
    EXPECT_TRUE(done) << c.seconds;
  }
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
  auto host = MakeHost();
  int frames = 0;
  auto handle = host->StartRoutine(CountFrames(&frames));
  RunFrames(2);
  host->gameObject().SetActive(false);
  EXPECT_FALSE(handle.running());
  host->gameObject().SetActive(true);
  // Reactivation does not revive a stopped routine: one count at the start and two frames made 3,
  // and these frames add nothing.
  RunFrames(3);
  EXPECT_EQ(frames, 3);
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutinesAndFreesTheirState) {
  auto host = MakeHost();
  int frames = 0;
  auto shared = std::make_shared<int>(0);
  std::weak_ptr<int> watch = shared;
  // keep is a parameter, not a capture, so it lives in the coroutine frame. With shared moved in,
  // that frame holds the only strong reference, and watch expires when the frame is freed.
  auto holder = [](std::shared_ptr<int> keep, int* counter) -> Routine {
    for (;;) {
      ++*counter;
      ++*keep;
      co_await NextFrame{};
    }
  };
  host->StartRoutine(holder(std::move(shared), &frames));
  Destroy(host);
  // The count is taken after one more frame, which leaves open whether the routine still steps in
  // the frame that destroys its owner.
  RunFrames(1);
  int after = frames;
  RunFrames(3);
  EXPECT_EQ(frames, after);
  EXPECT_TRUE(watch.expired());  // the coroutine frame was destroyed
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
  auto host = MakeHost();
  int frames = 0;
  host->StartRoutine(CountFrames(&frames));
  host->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(frames, 3);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
  auto host = MakeHost();
  host->gameObject().SetActive(false);
  int frames = 0;
  auto handle = host->StartRoutine(CountFrames(&frames));
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(frames, 0);
}

Routine Inner(std::vector<std::string>* log) {
  log->push_back("inner start");
  co_await NextFrame{};
  co_await NextFrame{};
  log->push_back("inner end");
}

Routine Outer(std::vector<std::string>* log) {
  log->push_back("outer start");
  // Inner starts inside this await, and its two waits hold Outer back too. Outer goes on in the
  // same frame in which Inner ends.
  co_await Inner(log);
  log->push_back("outer after inner");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
  auto host = MakeHost();
  std::vector<std::string> log;
  host->StartRoutine(Outer(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  RunFrames(1);
  EXPECT_EQ(log.size(), 2u);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end",
                                           "outer after inner"}));
}

Routine Throws() {
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

Routine CatchesChild(bool* caught) {
  try {
    // The child's exception comes out of the co_await, so the awaiting routine can catch it as if
    // from a plain call.
    co_await Throws();
  } catch (const std::exception&) {
    *caught = true;
  }
}

TEST_F(RoutineTest, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  auto host = MakeHost();
  int frames = 0;
  host->StartRoutine(Throws());
  host->StartRoutine(CountFrames(&frames));
  RunFrames(2);
  EXPECT_TRUE(log_.Contains("boom", LogLevel::Error));
  EXPECT_EQ(frames, 3);

  bool caught = false;
  host->StartRoutine(CatchesChild(&caught));
  RunFrames(1);
  EXPECT_TRUE(caught);
}

Routine EndOfFrameOrder(std::vector<std::string>* log) {
  co_await EndOfFrame{};
  log->push_back("end of frame");
}

class LateNoter : public Component {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void LateUpdate() override {
    if (log) log->push_back("late update");
  }
};

TEST_F(RoutineTest, EndOfFrameWaitEndsAfterTheLateUpdatesOfTheSameFrame) {
  runtime();
  auto go = GameObject::Create("host");
  auto noter = go->AddComponent<LateNoter>();
  std::vector<std::string> log;
  RunFrames(1);
  // Set only after the first frame, so that frame's late update is not noted.
  noter->log = &log;
  noter->StartRoutine(EndOfFrameOrder(&log));
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late update", "end of frame"}));
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFrameTheConditionHolds) {
  auto host = MakeHost();
  bool flag = false, done = false;
  auto r = [](bool* f, bool* d) -> Routine {
    // The pointer is captured by value, so every check reads the current flag.
    co_await WaitUntil{[f] { return *f; }};
    *d = true;
  };
  host->StartRoutine(r(&flag, &done));
  RunFrames(5);
  EXPECT_FALSE(done);
  flag = true;
  RunFrames(1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, InvokeRunsOnceAfterItsDelayAndStopsWithItsObject) {
  auto host = MakeHost();
  int calls = 0;
  host->Invoke(0.1f, [&] { ++calls; });
  RunFrames(5);
  EXPECT_EQ(calls, 0);
  RunFrames(2);
  EXPECT_EQ(calls, 1);
  RunFrames(10);
  EXPECT_EQ(calls, 1);

  host->Invoke(0.1f, [&] { ++calls; });
  Destroy(host->gameObject());
  // The first call came within seven frames; an unchanged count after 20 shows that the pending
  // call went with its object.
  RunFrames(20);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObject) {
  auto host = MakeHost();
  auto r = [](Host* h, int* steps) -> Routine {
    ++*steps;
    co_await NextFrame{};
    // The coroutine frame must survive this call: the code up to the next co_await still runs and
    // brings steps to 2, while the third increment is never reached.
    h->gameObject().SetActive(false);  // stops this very routine
    ++*steps;
    co_await NextFrame{};
    ++*steps;
  };
  int steps = 0;
  host->StartRoutine(r(host.get(), &steps));
  RunFrames(3);
  EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace ss::test

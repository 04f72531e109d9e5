// What a race costs a frame: the shipped campaign level 2 (the human and one rival bouncing on
// their trampolines) with ten thrown balls in flight through real physics at all times; a ball
// that times out or scores is replaced at once. The scene has its main camera, as in play.
// Only frames of a race under way are timed: each race is timed for its first ten seconds
// from the start (or until both racers are through, if sooner) and then built and started
// again, so every argument times the same stretch of a race and nothing of one race is left
// in the next. Reported as the share of a 60 Hz frame the whole frame takes ("budget"; 1.0
// would be the entire frame; the time column is the same frames' time), the heap allocations
// a frame makes ("allocs", counted by the bench binary) and the share of frames that
// allocate at all ("alloc_frames"); "steady_allocs" and "steady_alloc_frames" are the same over
// the races after the first, when what a game makes once is behind it, and "steady_alloc_count"
// their whole count (the same in a longer run when it is only lists reaching a size once).
// The same race on generated tracks of 3 and 30 segments shows that a frame does not grow with
// what stands along the track: the 30-segment run prints its budget over the 3-segment one's
// ("vs_3_segments"; 1.0 is the same cost, the aim is within 1.2). Both time the same stretch
// of the race, while the racers are on the first three segments (the whole of the short
// track), so the two differ only in what stands beyond: on the short track a racer then
// finishes and stops throwing, on the long one the race goes on with more in play. "awake_bodies"
// and "contact_points" are what the physics had to simulate, on average after a frame: what moves
// in the race, which a frame's cost follows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "BenchRace.h"
#include "BenchRuntime.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/physics/PhysicsWorld.h"
#include "services/AudioManager.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;
constexpr int kBalls = 10;
constexpr float kRaceSeconds = 10;

// For profiling and for counting instructions (the same frames in every build): with
// SPRINGSHOT_BENCH_FRAMES=N in the environment, the race benchmarks time exactly N frames.
void FixedFramesIfAsked(benchmark::internal::Benchmark* b) {
  if (const char* frames = std::getenv("SPRINGSHOT_BENCH_FRAMES"); frames && std::atoi(frames) > 0)
    b->Iterations(std::atoi(frames));
}

// The 3-segment track's budget, for the 30-segment run's ratio (they run in that order).
double budgetOnThreeSegments = 0;

// `track` gives the segments once the game is made. With `timedSegments` above 0 a race is
// timed only while every racer is on one of that many first segments.
double RunRace(benchmark::State& state, int levelIndex, SegmentPairs (*track)(int),
               int timedSegments = 0) {
  Log::SetStderr(false);
  bench::BenchRuntime game("gameplay");
  const SegmentPairs segments = track(static_cast<int>(state.range(0)));
  auto camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  // The game's boot makes the sound player's state; a race here has no boot, so it is made now
  // rather than at the first sound of some later race.
  AudioManager::instance();
  PlayModel::Reset();
  PlayModel::level().index = levelIndex;
  PlayModel::level().segments = &segments;
  PlayModel::players().push_back({0, 0, 0, 0});
  PlayModel::players().push_back({1, 3, 3, 3});
  std::vector<Ref<Player>> racers;
  bench::BallFeeder balls(kBalls);
  int raceFrames = 0;
  // Builds the level and starts the race, outside the measurement.
  auto startRace = [&] {
    balls.Clear();
    Playground::Instance()->Load();
    // A long track is built over several frames; the race starts on the whole of it, as the
    // playing screen does.
    Playground::Instance()->FinishBuild();
    game.runtime().RunFrames(2, kFrame);
    racers.clear();
    for (const Ref<Racer>& r : Playground::players()) racers.push_back(r.As<Player>());
    Playground::Play();
    balls.TopUp(racers);
    game.runtime().RunFrames(2, kFrame);  // the new bodies enter the world
    raceFrames = 0;
  };
  auto racing = [&] {
    if (static_cast<float>(raceFrames) * kFrame >= kRaceSeconds) return false;
    if (timedSegments > 0)
      for (const Ref<Player>& racer : racers)
        if (racer && racer->movement && racer->movement->roadIndex >= timedSegments) return false;
    for (const Ref<Player>& racer : racers)
      if (racer && (racer->State() == Player::StateMode::Playing ||
                    racer->State() == Player::StateMode::Flying))
        return true;
    return false;
  };
  startRace();
  if (racers.empty()) state.SkipWithError("the race has no racers");
  bench::FrameMeter meter(kFrame);
  int races = 1;
  double awakeBodies = 0, contactPoints = 0;  // summed over the timed frames
  for (auto _ : state) {
    if (!racing()) {
      startRace();
      ++races;
      // The first race made what a game makes once (sounds decoded, templates read, the
      // pools and lists grown to their size): the races after it are the steady ones.
      meter.MarkSteady();
    }
    balls.TopUp(racers);
    meter.Step(game.runtime());
    state.SetIterationTime(meter.last());
    ++raceFrames;
    const PhysicsWorld& physics = PhysicsWorld::Get();
    awakeBodies += physics.awakeBodyCount();
    contactPoints += physics.contactPointCount();
  }
  meter.Report(state);
  state.counters["balls"] = kBalls;
  state.counters["races"] = races;
  const double frames = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["awake_bodies"] = awakeBodies / frames;
  state.counters["contact_points"] = contactPoints / frames;
  return meter.budget(state);
}

// The argument is the campaign level.
void BM_RaceFrameWithTenBallsInFlight(benchmark::State& state) {
  RunRace(state, static_cast<int>(state.range(0)),
          [](int level) { return PimFactory::Levels::Get(level)->segments; });
}
BENCHMARK(BM_RaceFrameWithTenBallsInFlight)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(FixedFramesIfAsked);

// The argument is the number of segments.
void BM_RaceFrameOnTrack(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const double budget = RunRace(
      state, 2,
      [](int n) {
        SegmentPairs track;
        for (int i = 0; i < n; ++i) track.push_back({i % 4, i % 3});
        return track;
      },
      3);
  state.counters["segments"] = count;
  if (count == 3) budgetOnThreeSegments = budget;
  if (count == 30 && budgetOnThreeSegments > 0)
    state.counters["vs_3_segments"] = budget / budgetOnThreeSegments;
}
BENCHMARK(BM_RaceFrameOnTrack)
    ->Arg(3)
    ->Arg(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(FixedFramesIfAsked);

}  // namespace

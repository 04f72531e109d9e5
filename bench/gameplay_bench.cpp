// What a race costs a frame: the shipped campaign level 2 (the human and one rival bouncing on
// their trampolines) with ten thrown balls in flight through real physics at all times; a ball
// that times out or scores is replaced at once. The scene has its main camera, as in play.
// Reported as the share of a 60 Hz frame the whole frame takes ("budget"; 1.0 would be the
// entire frame) and the heap allocations a frame makes ("allocs", counted by the bench binary).
// The same race on generated tracks of 3 and 30 segments shows that a frame does not grow with
// what stands along the track.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRace.h"
#include "BenchRuntime.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;
constexpr int kBalls = 10;

void TopUp(const std::vector<Ref<Player>>& racers, int& next) {
  bench::TopUpBalls(racers, next, kBalls);
}

// `track` gives the segments once the game is made.
void RunRace(benchmark::State& state, int levelIndex, SegmentPairs (*track)(int)) {
  Log::SetStderr(false);
  bench::BenchRuntime game("gameplay");
  const SegmentPairs segments = track(static_cast<int>(state.range(0)));
  auto camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  PlayModel::Reset();
  PlayModel::level().index = levelIndex;
  PlayModel::level().segments = &segments;
  PlayModel::players().push_back({0, 0, 0, 0});
  PlayModel::players().push_back({1, 3, 3, 3});
  std::vector<Ref<Player>> racers;
  int next = 0;
  // Builds the level and starts the race, outside the measurement.
  auto startRace = [&] {
    Playground::Instance()->Load();
    game.runtime().RunFrames(2, kFrame);
    racers.clear();
    for (const Ref<Racer>& r : Playground::players()) racers.push_back(r.As<Player>());
    Playground::Play();
    TopUp(racers, next);
    game.runtime().RunFrames(2, kFrame);  // the new bodies enter the world
  };
  auto racing = [&] {
    for (const Ref<Player>& racer : racers)
      if (racer && (racer->State() == Player::StateMode::Playing ||
                    racer->State() == Player::StateMode::Flying))
        return true;
    return false;
  };
  startRace();
  bench::FrameMeter meter(kFrame);
  int races = 1;
  for (auto _ : state) {
    // Only frames of a race under way are measured: a short track is run to its end long
    // before the measurement is over, and a finished race is not what is compared. The race
    // is run again from its start once both racers are through.
    if (!racing()) {
      startRace();
      ++races;
    }
    TopUp(racers, next);
    meter.Step(game.runtime());
  }
  meter.Report(state);
  state.counters["balls"] = kBalls;
  state.counters["races"] = races;
}

// The argument is the campaign level.
void BM_RaceFrameWithTenBallsInFlight(benchmark::State& state) {
  RunRace(state, static_cast<int>(state.range(0)),
          [](int level) { return PimFactory::Levels::Get(level)->segments; });
}
BENCHMARK(BM_RaceFrameWithTenBallsInFlight)->Arg(2)->Unit(benchmark::kMicrosecond);

// The argument is the number of segments.
void BM_RaceFrameOnTrack(benchmark::State& state) {
  RunRace(state, 2, [](int count) {
    SegmentPairs track;
    for (int i = 0; i < count; ++i) track.push_back({i % 4, i % 3});
    return track;
  });
  state.counters["segments"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RaceFrameOnTrack)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

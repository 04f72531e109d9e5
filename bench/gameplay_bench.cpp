// What a race costs a frame: the shipped campaign level 2 (the human and one rival bouncing on
// their trampolines) with ten thrown balls in flight through real physics at all times; a ball
// that times out or scores is replaced at once. Reported as the share of a 60 Hz frame the
// whole frame takes ("budget"); 1.0 would be the entire frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRuntime.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/core/Log.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;
constexpr int kBalls = 10;

int BallsInFlight() {
  return static_cast<int>(
      Playground::Instance()->gameObject().GetComponentsInChildren<Ball>().size());
}

// Throws new balls from the racers' hands (alternately) until ten fly.
void TopUp(const std::vector<Ref<Player>>& racers, int& next) {
  for (int n = BallsInFlight(); n < kBalls; ++n) {
    const Ref<Player>& racer = racers[static_cast<size_t>(next++ % racers.size())];
    Ref<Transform> ball =
        PimFactory::Balls::Create(racer->Model().ballId, racer->ballSpawnPoint.get());
    if (!ball) return;
    ball->SetParent(racer->transform().parent(), true);
    ball->gameObject().AddComponent<Ball>()->Shoot(*racer);
  }
}

void BM_RaceFrameWithTenBallsInFlight(benchmark::State& state) {
  Log::SetStderr(false);
  bench::BenchRuntime game("gameplay");
  const LevelConfig* level = PimFactory::Levels::Get(2);
  PlayModel::Reset();
  PlayModel::level().index = 2;
  PlayModel::level().segments = &level->segments;
  PlayModel::players().push_back({0, 0, 0, 0});
  PlayModel::players().push_back({1, 3, 3, 3});
  Playground::Instance()->Load();
  game.runtime().RunFrames(2, kFrame);
  std::vector<Ref<Player>> racers;
  for (const Ref<Racer>& r : Playground::players()) racers.push_back(r.As<Player>());
  Playground::Play();
  int next = 0;
  TopUp(racers, next);
  game.runtime().RunFrames(2, kFrame);  // the new bodies enter the world
  double seconds = 0;
  for (auto _ : state) {
    TopUp(racers, next);
    auto start = std::chrono::steady_clock::now();
    game.runtime().Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / kFrame;
  state.counters["balls"] = kBalls;
}
BENCHMARK(BM_RaceFrameWithTenBallsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

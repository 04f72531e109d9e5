// How fast the game autoplays on one core: whole runs of campaign level 10 by a good player
// against the rival, each in a fresh game as --balance plays them, reported as game seconds
// played per wall-clock second ("game_s_per_s"; the aim is 1000 or more).
#include <benchmark/benchmark.h>

#include <chrono>

#include "autoplay/AutoplayRun.h"
#include "platform/core/Log.h"

namespace {

using namespace ss;

void BM_AutoplayedGameSecondsPerSecond(benchmark::State& state) {
  Log::SetStderr(false);
  FlowRunDriver driver;
  RunSetup setup;
  setup.level = 10;
  setup.skill = PlayerBot::Skill::Good;
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = PlayFresh(driver, setup);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += result.seconds;
    benchmark::DoNotOptimize(result);
    ++setup.seed;
  }
  Log::SetStderr(true);
  state.counters["game_s_per_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_AutoplayedGameSecondsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

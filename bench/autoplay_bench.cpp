// How fast the game autoplays on one core: whole runs of campaign level 10 by a good player
// against the rival through the screens (menu, race, win or lose screen, menu again), each in
// a fresh game as --balance plays them, reported as game seconds played per wall-clock second
// ("game_s_per_s"; the aim is 1000 or more). The wall time includes each fresh game's start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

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
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = PlayFresh(driver, setup);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += result.playedSeconds;
    benchmark::DoNotOptimize(result);
    ++setup.seed;
  }
  Log::SetStderr(true);
  state.counters["game_s_per_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  // The same per second of processor time, which a machine busy with other work leaves as it is.
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
}
BENCHMARK(BM_AutoplayedGameSecondsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

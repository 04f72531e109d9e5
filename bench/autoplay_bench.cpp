// How fast the game autoplays on one core: whole runs of campaign level 10 by a good player
// against the rival through the screens (menu, race, win or lose screen, menu again), each in
// a fresh game as --balance plays them, reported as game seconds played per wall-clock second
// ("game_s_per_s"; the aim is 1000 or more) and per second of processor time
// ("game_s_per_cpu_s"). The time includes each fresh game's start-up and shutdown.
//
// --balance plays every run of a level one after another in one process, which reads and
// parses the game's templates once for all of them (they are kept for the process). So
// BM_AutoplayedGameSecondsPerSecond plays one untimed run first, as the first of a level's
// runs is; BM_AutoplayedFirstRunsGameSecondsPerSecond times the first runs of a process,
// that parse included (the process's templates are forgotten first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "autoplay/AutoplayRun.h"
#include "platform/base/Log.h"
#include "platform/core/Resources.h"

namespace {

using namespace ss;

void PlayTimed(benchmark::State& state, bool warmUp) {
  Log::SetStderr(false);
  FlowRunDriver driver;
  RunSetup setup;
  setup.level = 10;
  setup.skill = PlayerBot::Skill::Good;
  if (warmUp) {
    RunSetup first = setup;
    first.seed = 1000;  // another race than the timed ones
    benchmark::DoNotOptimize(PlayFresh(driver, first));
  } else {
    Resources::ForgetSharedTemplates();
  }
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

void BM_AutoplayedGameSecondsPerSecond(benchmark::State& state) {
  PlayTimed(state, true);
}
BENCHMARK(BM_AutoplayedGameSecondsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AutoplayedFirstRunsGameSecondsPerSecond(benchmark::State& state) {
  PlayTimed(state, false);
}
BENCHMARK(BM_AutoplayedFirstRunsGameSecondsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

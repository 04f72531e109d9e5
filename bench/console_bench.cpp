// What the debug console costs a frame with a long log: 10,000 lines against 100, while a new
// line arrives every frame and the list follows its end. Only lines in view have text
// elements, so the ratio of the two should stay near 1. Also reported as the share of a 60 Hz
// frame ("budget").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchRuntime.h"
#include "console/Console.h"
#include "platform/base/Log.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 300;

// Seconds of one frame, on average, with `lines` lines in the console.
double ConsoleFrameSeconds(int lines) {
  Log::SetStderr(false);
  bench::BenchRuntime game("console");
  Console::SetEnabled(true);
  for (int i = 0; i < lines; ++i)
    Console::AddToLog("Line " + std::to_string(i) + " of the benchmark log", Color::White());
  game.runtime().RunFrames(6, kFrame);  // the first visuals are made
  double seconds = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    Log::Info("Frame " + std::to_string(frame));
    auto start = std::chrono::steady_clock::now();
    game.runtime().Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds / kFrames;
}

void BM_ConsoleFrame(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) seconds = ConsoleFrameSeconds(static_cast<int>(state.range(0)));
  state.counters["budget"] = seconds / kFrame;
  state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ConsoleFrame)->Arg(100)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ConsoleFrame10000Against100Lines(benchmark::State& state) {
  ConsoleFrameSeconds(100);  // one-off work of the first console (the font, the template)
  double small = 0, large = 0;
  for (auto _ : state) {
    small += ConsoleFrameSeconds(100);
    large += ConsoleFrameSeconds(10000);
  }
  state.counters["ratio"] = large / small;
}
BENCHMARK(BM_ConsoleFrame10000Against100Lines)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The frame the browser build times with ?bench=N (web/main.cpp), on the desktop: campaign
// level 1 watched as a demo race (seed 1), drawn into a hidden 540 × 960 window without
// shadows (as on the software WebGL of a browser without a GPU); the first second settles,
// then each frame's Step is timed, without waiting for the GPU (the page cannot either). The
// README compares the two builds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRuntime.h"
#include "DemoRun.h"
#include "DrawnRace.h"
#include "platform/base/Log.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;

void BM_WatchedRaceFrame(benchmark::State& state) {
  Log::SetStderr(false);
  bench::BenchRuntime game{"watched-race"};
  // A hidden window keeps its smoothed off-screen settings, as before; only shadows go.
  SdlWindowBackend* backend = bench::OpenHiddenWindow(false);
  if (!backend) {
    state.SkipWithError("no OpenGL 3.3");
    return;
  }
  backend->SetShadows(false);
  RegisterGameDrawing();
  game.runtime().Boot(DemoRunScene());
  if (!StartDemoRun(1, 0)) {
    state.SkipWithError("level 1 could not be built");
    return;
  }
  game.runtime().RunFrames(60, kFrame);
  for (auto _ : state) {
    auto start = Clock::now();
    game.runtime().Step(kFrame);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_WatchedRaceFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

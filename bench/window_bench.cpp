// What drawing costs on this machine's OpenGL (Mesa's llvmpipe when there is no GPU), in a
// hidden 540 × 960 window. Reported as shares of a 60 Hz frame ("budget", wall clock until the
// GPU is done), with the main thread's own processor time per frame ("cpu_ms", from
// CLOCK_THREAD_CPUTIME_ID: what the game and the driver's submission cost the thread, without
// its waits), the draw calls, and where the driver counts them (GL_ARB_pipeline_statistics_query)
// the triangles submitted and the fragment-shader invocations per frame and per window pixel:
//   BM_DrawnRaceFrame/shadows        a race frame with the settings a window on screen gets
//                                    (on a software OpenGL: no smooth edges), the shadow map
//                                    off or on; campaign level 2, the human and one rival
//                                    bouncing, ten thrown balls in flight
//   BM_DrawnRaceFrameHiddenSmoothed  the same race with the settings of pictures drawn off
//                                    screen (shadows and 4x smooth edges, --screenshot)
//   BM_DrawListCpu                   one race frame's drawing split: building the draw list,
//                                    its digest (the window's test for a changed frame), the
//                                    main thread's processor time submitting it, and the time
//                                    it spends waiting for the rasteriser in the same call
//   BM_DrawnIdleMenuFrame/paced      the game's start scene as the executable boots it, left to
//                                    settle, then nobody touching it: paced:0 draws every frame
//                                    (what a drawn menu frame costs), paced:1 lets the window
//                                    draw only what changed ("drawn" the share of frames drawn)
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "BenchRuntime.h"
#include "DemoRun.h"
#include "DrawnRace.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerCamera.h"
#include "gameplay/Playground.h"
#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/net/WebRequest.h"
#include "platform/window/FrameBuilder.h"
#include "platform/window/FrameChange.h"
#include "platform/window/GpuStatistics.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kCountedFrames = 5;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and main-thread processor seconds of timed frames.
struct FrameTimes {
  double wall = 0, cpu = 0;
  template <class F>
  void Time(F&& frame) {
    const double cpuStart = ThreadSeconds();
    const auto start = Clock::now();
    frame();
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    cpu += ThreadSeconds() - cpuStart;
  }
  void Report(benchmark::State& state) const {
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["budget"] = wall / n / kFrame;
    state.counters["cpu_ms"] = cpu / n * 1000;
  }
};

// The GPU's counts over a few frames after the timed ones (counting slows a frame a little).
template <class F>
void ReportGpuCounts(benchmark::State& state, SdlWindowBackend& backend, F&& frame) {
  GpuStatistics counts;
  if (!counts.available()) return;
  double triangles = 0, fragments = 0;
  for (int i = 0; i < kCountedFrames; ++i) {
    counts.Begin();
    frame();
    counts.End();
    triangles += static_cast<double>(counts.triangles());
    fragments += static_cast<double>(counts.fragments());
  }
  const double pixels =
      static_cast<double>(backend.drawableWidth()) * static_cast<double>(backend.drawableHeight());
  state.counters["triangles"] = triangles / kCountedFrames;
  state.counters["fragments"] = fragments / kCountedFrames;
  state.counters["fragments_per_pixel"] = fragments / kCountedFrames / pixels;
}

void RunRace(benchmark::State& state, bench::DrawnRace& race) {
  if (!race.backend) {
    state.SkipWithError("no OpenGL 3.3 (install Mesa: scripts/install-deps.sh)");
    return;
  }
  FrameTimes times;
  const int drawnBefore = race.window->drawnFrames();
  for (auto _ : state) times.Time([&] { race.Frame(); });
  times.Report(state);
  state.counters["drawn"] =
      (race.window->drawnFrames() - drawnBefore) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["draw_calls"] = race.backend->drawCalls();
  state.counters["balls"] = bench::DrawnRace::kBalls;
  ReportGpuCounts(state, *race.backend, [&] { race.Frame(); });
}

void BM_DrawnRaceFrame(benchmark::State& state) {
  bench::DrawnRace race(true);
  if (race.backend) race.backend->SetShadows(state.range(0) != 0);
  RunRace(state, race);
}
// A fixed number of frames, so two builds time the same stretch of the race whatever their
// speed (the racers move on, and what is in view changes with them).
BENCHMARK(BM_DrawnRaceFrame)
    ->ArgName("shadows")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

void BM_DrawnRaceFrameHiddenSmoothed(benchmark::State& state) {
  bench::DrawnRace race(false);
  RunRace(state, race);
}
BENCHMARK(BM_DrawnRaceFrameHiddenSmoothed)->Unit(benchmark::kMillisecond);

void BM_DrawListCpu(benchmark::State& state) {
  bench::DrawnRace race(true);
  if (!race.backend) {
    state.SkipWithError("no OpenGL 3.3 (install Mesa: scripts/install-deps.sh)");
    return;
  }
  FrameBuilder builder;
  DrawList frame;
  double build = 0, digest = 0, submit = 0, wait = 0;
  for (auto _ : state) {
    state.PauseTiming();
    race.Frame();
    state.ResumeTiming();
    auto start = Clock::now();
    builder.Build(frame, race.backend->drawableWidth(), race.backend->drawableHeight());
    auto built = Clock::now();
    benchmark::DoNotOptimize(DigestOf(frame));
    auto digested = Clock::now();
    const double cpuStart = ThreadSeconds();
    race.backend->Render(frame);
    const double cpu = ThreadSeconds() - cpuStart;
    auto submitted = Clock::now();
    build += std::chrono::duration<double>(built - start).count();
    digest += std::chrono::duration<double>(digested - built).count();
    submit += cpu;
    wait += std::max(0.0, std::chrono::duration<double>(submitted - digested).count() - cpu);
    state.PauseTiming();
    race.backend->Finish();
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["build_budget"] = build / n / kFrame;
  state.counters["digest_budget"] = digest / n / kFrame;
  state.counters["submit_budget"] = submit / n / kFrame;
  state.counters["wait_budget"] = wait / n / kFrame;
  state.counters["budget"] = (build + submit) / n / kFrame;
  state.counters["draw_calls"] = race.backend->drawCalls();
  state.counters["meshes"] = static_cast<double>(frame.meshes.size());
}
BENCHMARK(BM_DrawListCpu)->Unit(benchmark::kMillisecond);

void BM_DrawnIdleMenuFrame(benchmark::State& state) {
  const bool paced = state.range(0) != 0;
  // As the game's flows and tests run: no host beyond this machine.
  WebRequest::SetLoopbackOnly(true);
  bench::BenchRuntime game("menu-window");
  SdlWindowBackend* backend = bench::OpenHiddenWindow(true);
  if (!backend) {
    state.SkipWithError("no OpenGL 3.3 (install Mesa: scripts/install-deps.sh)");
    return;
  }
  WindowSystem* window = WindowSystem::Find();
  RegisterGameDrawing();
  game.runtime().Boot("Scenes/Start");
  game.runtime().RunFrames(600, kFrame);  // ten seconds: start-up done, the menu shown
  if (!Camera::main()) state.SkipWithError("the start scene has no main camera");
  auto frame = [&] {
    if (!paced) window->RequestRedraw();
    game.runtime().Step(kFrame);
    backend->Finish();
  };
  FrameTimes times;
  const int drawnBefore = window->drawnFrames();
  for (auto _ : state) times.Time(frame);
  times.Report(state);
  state.counters["drawn"] =
      (window->drawnFrames() - drawnBefore) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["draw_calls"] = backend->drawCalls();
  if (!paced) ReportGpuCounts(state, *backend, frame);
}
BENCHMARK(BM_DrawnIdleMenuFrame)
    ->ArgName("paced")
    ->Arg(0)
    ->Arg(1)
    ->MinTime(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

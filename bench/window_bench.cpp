// What drawing a race costs on this machine's OpenGL (Mesa's llvmpipe when there is no GPU):
// campaign level 2, the human and one rival bouncing, ten thrown balls in flight, drawn into a
// hidden 540 × 960 window. Reported as shares of a 60 Hz frame:
//   BM_DrawnRaceFrame/shadows   the whole frame, game step and drawing, until the GPU is done
//   BM_DrawListCpu              the CPU side alone: building the draw list and submitting it
// with the draw calls per frame, and for the frame with shadows the share the shadow map adds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "DrawnRace.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerCamera.h"
#include "gameplay/Playground.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/window/FrameBuilder.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kBalls = 10;

// The race in a hidden window; null window when no OpenGL 3.3 can be had.
using bench::DrawnRace;

void BM_DrawnRaceFrame(benchmark::State& state) {
  DrawnRace race;
  if (!race.backend) {
    state.SkipWithError("no OpenGL 3.3 (install Mesa: scripts/install-deps.sh)");
    return;
  }
  race.backend->SetShadows(state.range(0) != 0);
  double seconds = 0;
  for (auto _ : state) {
    race.balls.TopUp(race.racers);
    auto start = Clock::now();
    race.game.runtime().Step(kFrame);
    race.backend->Finish();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / kFrame;
  state.counters["draw_calls"] = race.backend->drawCalls();
  state.counters["balls"] = kBalls;
}
BENCHMARK(BM_DrawnRaceFrame)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawListCpu(benchmark::State& state) {
  DrawnRace race;
  if (!race.backend) {
    state.SkipWithError("no OpenGL 3.3 (install Mesa: scripts/install-deps.sh)");
    return;
  }
  FrameBuilder builder;
  DrawList frame;
  double build = 0, submit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    race.balls.TopUp(race.racers);
    race.game.runtime().Step(kFrame);
    race.backend->Finish();
    state.ResumeTiming();
    auto start = Clock::now();
    builder.Build(frame, race.backend->drawableWidth(), race.backend->drawableHeight());
    auto built = Clock::now();
    race.backend->Render(frame);
    auto submitted = Clock::now();
    build += std::chrono::duration<double>(built - start).count();
    submit += std::chrono::duration<double>(submitted - built).count();
    state.PauseTiming();
    race.backend->Finish();
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["build_budget"] = build / n / kFrame;
  state.counters["submit_budget"] = submit / n / kFrame;
  state.counters["budget"] = (build + submit) / n / kFrame;
  state.counters["draw_calls"] = race.backend->drawCalls();
  state.counters["meshes"] = static_cast<double>(frame.meshes.size());
}
BENCHMARK(BM_DrawListCpu)->Unit(benchmark::kMillisecond);

}  // namespace

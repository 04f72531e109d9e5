// What the driver does for a drawn race frame with the settings a window on screen gets:
// campaign level 2, the human and one rival bouncing, ten thrown balls in flight, 540 × 960,
// no smoothing, shadows on (/shadows:1) or off (/shadows:0), in a hidden window (on the display
// when DISPLAY is set, e.g. Xvfb, else on SDL's offscreen driver) given the settings a shown one
// gets.
//   BM_DrawnRaceFrameOnScreen   the whole frame (game step, drawing, presenting) until the GPU
//                               is done, as a share of a 60 Hz frame
// Counters, where the driver reports them (GL_ARB_pipeline_statistics_query): triangles that
// go in per frame and fragment shader invocations per pixel of the game's picture, each also
// for the shadow map alone. LP_NUM_THREADS sets llvmpipe's raster threads.
#include <benchmark/benchmark.h>

#include <chrono>

#include "DrawnRace.h"

namespace {

using namespace ss;

constexpr float kStep = 1.0f / 60;
// A fixed number of frames, so two builds time the same stretch of the race whatever their
// speed (the racers move on, and what is in view changes with them).
constexpr int kFrames = 240;

void BM_DrawnRaceFrameOnScreen(benchmark::State& state) {
  bench::DrawnRace race("draw");
  if (!race.backend) {
    state.SkipWithError("no OpenGL 3.3 (install Mesa: scripts/install-deps.sh)");
    return;
  }
  race.backend->SetSmoothing(0);
  race.backend->SetShadows(state.range(0) != 0);
  double seconds = 0;
  for (auto _ : state) {
    race.balls.TopUp(race.racers);
    auto start = std::chrono::steady_clock::now();
    race.game.runtime().Step(kStep);
    race.backend->Finish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / kStep;
  state.counters["draw_calls"] = race.backend->drawCalls();
  // One more frame, counted.
  race.backend->SetCounting(true);
  race.game.runtime().Step(kStep);
  race.backend->Finish();
  SdlWindowBackend::Counts counts = race.backend->ReadCounts();
  race.backend->SetCounting(false);
  if (!counts.known) return;
  const double pixels = 540.0 * 960.0;
  state.counters["triangles"] = counts.triangles;
  state.counters["shadow_triangles"] = counts.shadowTriangles;
  state.counters["fragments_per_pixel"] = counts.fragments / pixels;
  state.counters["shadow_fragments_per_pixel"] = counts.shadowFragments / pixels;
}
BENCHMARK(BM_DrawnRaceFrameOnScreen)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames);

}  // namespace

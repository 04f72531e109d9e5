// What the main menu costs a frame while nobody touches it: the game's own start scene, booted
// as the executable boots it and left to settle (start-up, the menu's show animation), then
// timed frame by frame. Reported as the share of a 60 Hz frame a frame takes ("budget") and the
// heap allocations a frame makes ("allocs", counted by the bench binary; "alloc_frames" the share
// of frames that allocate at all); the frames run over
// several seconds, so anything done once a second is in them. The menu may reach no host beyond
// this machine, as with the game's --loopback-only.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRace.h"
#include "BenchRuntime.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;

void BM_IdleMenuFrame(benchmark::State& state) {
  Log::SetStderr(false);
  // As the game's flows and tests run: no host beyond this machine, so what the menu asks of
  // the network (the cross promotion's videos) fails at once, the same on every machine.
  WebRequest::SetLoopbackOnly(true);
  bench::BenchRuntime game("menu");
  game.runtime().Boot("Scenes/Start");
  game.runtime().RunFrames(600, kFrame);  // ten seconds: start-up done, the menu shown
  if (!Camera::main()) state.SkipWithError("the start scene has no main camera");
  bench::FrameMeter meter(kFrame);
  for (auto _ : state) {
    meter.Step(game.runtime());
    state.SetIterationTime(meter.last());
  }
  meter.Report(state);
}
BENCHMARK(BM_IdleMenuFrame)->MinTime(0.5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

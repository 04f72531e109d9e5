// What a frame in which the profile changes costs: gems are earned in every timed frame, so the
// frame ends with the profile's save (the record and its last good copy, each written aside,
// flushed to the disk and renamed). "budget" is the share of a 60 Hz frame such a frame takes;
// a level won or an item unlocked saves the same way. With `flushed` 0 the writes skip the
// flush, as the throw-away folders of an autoplayed report do.
#include <benchmark/benchmark.h>

#include "BenchRace.h"
#include "BenchRuntime.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "profile/Profile.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;

void BM_FrameThatSavesTheProfile(benchmark::State& state) {
  Log::SetStderr(false);
  const bool flushed = state.range(0) != 0;
  atomic_file::SetFlushToDisk(flushed);
  bench::BenchRuntime game("profile");
  Profile::OnRuntimeInitialized();
  Profile::StartFirstSession();
  game.runtime().RunFrames(2, kFrame);
  bench::FrameMeter meter(kFrame);
  for (auto _ : state) {
    Profile::EarnGems(1, "level", "win");
    meter.Step(game.runtime());
    state.SetIterationTime(meter.last());
  }
  meter.Report(state);
  atomic_file::SetFlushToDisk(true);
}
BENCHMARK(BM_FrameThatSavesTheProfile)
    ->ArgName("flushed")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

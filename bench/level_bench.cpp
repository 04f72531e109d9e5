// What building a level costs: Playground.Load of a thirty-segment campaign track with two
// racers, from the shipped templates, while the previous level is still standing (so the
// teardown is in it too). Reported as the share of a 60 Hz frame one load takes ("budget");
// "withLayout" adds the next frame, in which the segments lay out their trampolines and
// baskets, so it is the whole rebuild as the player sees it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRuntime.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "platform/core/Log.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
constexpr int kSegments = 30;

void BM_PlaygroundLoad30(benchmark::State& state) {
  Log::SetStderr(false);
  bench::BenchRuntime game("level");
  SegmentPairs track;
  for (int i = 0; i < kSegments; ++i) track.push_back({i % 4, i % 3});
  PlayModel::Reset();
  PlayModel::level().segments = &track;
  PlayModel::players() = {{0, 0, 0, 0}, {1, 3, 3, 3}};
  PimFactory::HUD::Reset();
  auto playground = Playground::Instance();
  playground->Load();
  game.runtime().Step(static_cast<float>(kFrame));

  double load = 0, whole = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    playground->Load();
    auto t1 = Clock::now();
    game.runtime().Step(static_cast<float>(kFrame));
    auto t2 = Clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    load += s;
    whole += std::chrono::duration<double>(t2 - t0).count();
    state.SetIterationTime(s);
  }
  if (Segment::all().size() != kSegments + 1) state.SkipWithError("the track was not built whole");
  const double n = static_cast<double>(state.iterations());
  state.counters["budget"] = load / n / kFrame;
  state.counters["withLayout"] = whole / n / kFrame;
}
BENCHMARK(BM_PlaygroundLoad30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

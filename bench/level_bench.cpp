// What building a level costs: Playground.Load of a campaign track of 30 (and 100) segments
// with two racers, from the shipped templates, while the previous level is still standing (so
// the teardown is in it too). The scene has its main camera, as the start scene has, and the
// loads are 0.2 s of frames apart, as in play, so whatever a load leaves to run later (the
// destruction effects switched back on after 0.1 s) is done before the next one. Reported as
// the share of a 60 Hz frame one load takes ("budget"); "withLayout" adds the next frame, in
// which the segments lay out their trampolines and baskets and the first physics step meets
// the new colliders, so it is the whole rebuild as the player sees it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRuntime.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;

// The argument is the number of segments.
void BM_PlaygroundLoad(benchmark::State& state) {
  Log::SetStderr(false);
  bench::BenchRuntime game("level");
  auto camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  const int segments = static_cast<int>(state.range(0));
  SegmentPairs track;
  for (int i = 0; i < segments; ++i) track.push_back({i % 4, i % 3});
  PlayModel::Reset();
  PlayModel::level().segments = &track;
  PlayModel::players() = {{0, 0, 0, 0}, {1, 3, 3, 3}};
  PimFactory::HUD::Reset();
  auto playground = Playground::Instance();
  playground->Load();
  game.runtime().Step(static_cast<float>(kFrame));

  double load = 0, whole = 0;
  for (auto _ : state) {
    // 0.2 s of play between loads, outside the timing.
    game.runtime().RunFrames(12, static_cast<float>(kFrame));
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
  if (Segment::all().size() != static_cast<size_t>(segments) + 1)
    state.SkipWithError("the track was not built whole");
  const double n = static_cast<double>(state.iterations());
  state.counters["budget"] = load / n / kFrame;
  state.counters["withLayout"] = whole / n / kFrame;
}
BENCHMARK(BM_PlaygroundLoad)->Arg(30)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

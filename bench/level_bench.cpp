// What building a level costs: Playground.Load of a campaign track of 30 (and 100) segments
// with two racers, from the shipped templates, while the previous level is still standing (so
// the teardown is in it too). The scene has its main camera, as the start scene has, and the
// loads are 0.2 s of frames apart, as in play, so whatever a load leaves to run later (the
// destruction effects switched back on after 0.1 s) is done before the next one. Reported as
// shares of a 60 Hz frame: "budget" is the Load call alone; "withLayout" the worst frame of the
// build as the player sees it: the frame of the Load (with the segments laying out their
// trampolines and baskets and the first physics step meeting the new colliders), and, for a
// track built over several frames, every later frame until the last segments have laid out.
// "frames" counts those frames and "whole" adds them all up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchRuntime.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "platform/base/Log.h"
#include "platform/core/Camera.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;

// Loads the level at its first frame, as the main menu does when it opens, and notes how long
// the Load call took.
class LoadAtStart : public Component {
 public:
  double seconds = 0;

 protected:
  void Start() override {
    auto t0 = Clock::now();
    Playground::Instance()->Load();
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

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
  Playground::FinishBuild();
  game.runtime().Step(static_cast<float>(kFrame));
  auto loader = GameObject::Create("Loader");

  double load = 0, worst = 0, whole = 0, frames = 0;
  for (auto _ : state) {
    // 0.2 s of play between loads, outside the timing.
    game.runtime().RunFrames(12, static_cast<float>(kFrame));
    auto starter = loader->AddComponent<LoadAtStart>();
    auto t0 = Clock::now();
    game.runtime().Step(static_cast<float>(kFrame));
    double frame = std::chrono::duration<double>(Clock::now() - t0).count();
    double worstHere = frame, build = frame;
    int count = 1;
    // A track built over several frames: each frame until the last segments have laid out
    // (the frame after the one that made them).
    for (bool pending = !playground->IsBuilt(); pending;) {
      pending = !playground->IsBuilt();
      auto f0 = Clock::now();
      game.runtime().Step(static_cast<float>(kFrame));
      frame = std::chrono::duration<double>(Clock::now() - f0).count();
      worstHere = std::max(worstHere, frame);
      build += frame;
      ++count;
    }
    load += starter->seconds;
    worst += worstHere;
    whole += build;
    frames += count;
    state.SetIterationTime(worstHere);
    Destroy(Ref<Component>(starter));
  }
  if (Segment::all().size() != static_cast<size_t>(segments) + 1 ||
      Playground::players().size() != 2)
    state.SkipWithError("the track was not built whole");
  const double n = static_cast<double>(state.iterations());
  state.counters["budget"] = load / n / kFrame;
  state.counters["withLayout"] = worst / n / kFrame;
  state.counters["whole"] = whole / n / kFrame;
  state.counters["frames"] = frames / n;
}
BENCHMARK(BM_PlaygroundLoad)->Arg(30)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

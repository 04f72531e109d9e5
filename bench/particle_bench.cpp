// What the gem burst costs to draw: building the one mesh of 64 live resource particles
// (every quad turned, scaled and coloured), the most a burst holds. Reported as the share
// of a 60 Hz frame one build takes ("budget"); the mesh is rebuilt at most once a frame.
#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiResourceParticle.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
constexpr int kParticles = 64;

void BM_ParticleMesh64(benchmark::State& state) {
  Log::SetStderr(false);
  bench::BenchRuntime game("particle");
  auto go = GameObject::Create("Gems");
  go->ReplaceTransform<RectTransform>()->SetSizeDelta({48, 48});
  auto particles = go->AddComponent<UiResourceParticle>();
  particles->sprite = "UI/Gem";
  particles->rotateOverLife = Curve::Linear(0, 0, 1, 6);
  particles->colorOverLife = Gradient::Between(Color(1, 1, 1, 1), Color(1, 0.8f, 0.2f, 0));
  particles->life = kParticles;
  // Ages spread over the whole life, as in a burst under way.
  for (int i = 0; i < kParticles; ++i) {
    particles->Add({-400.0f + 12 * i, -600.0f + 5 * i});
    particles->Advance(1);
  }
  UiMesh mesh;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    particles->PopulateMesh(mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
    benchmark::ClobberMemory();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += s;
    state.SetIterationTime(s);
  }
  if (mesh.quadCount() != kParticles) state.SkipWithError("not every particle was drawn");
  state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / kFrame;
  state.counters["quads"] = mesh.quadCount();
}
BENCHMARK(BM_ParticleMesh64)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

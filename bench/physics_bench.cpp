// What one physics step costs with a busy level: 48 balls (continuous detection, frozen x,
// interpolated) falling onto a track of 24 static boxes with 8 basket triggers. Reported as
// the share of a 60 Hz frame one step takes ("budget"); a frame runs at most a step or two.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRuntime.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;

void BM_PhysicsStep48Balls(benchmark::State& state) {
  Log::SetStderr(false);
  bench::BenchRuntime game("physics");
  for (int i = 0; i < 24; ++i) {
    auto box = GameObject::Create("ground");
    box->transform().SetPosition({0, -0.5f, i * 4.0f});
    box->AddComponent<BoxCollider>()->SetSize({6, 1, 3.5f});
    if (i % 3 == 0) {
      auto basket = GameObject::Create("basket");
      basket->transform().SetPosition({0, 3, i * 4.0f});
      auto trigger = basket->AddComponent<BoxCollider>();
      trigger->SetIsTrigger(true);
      trigger->SetSize({1, 0.3f, 1});
    }
  }
  for (int i = 0; i < 48; ++i) {
    auto ball = GameObject::Create("ball");
    ball->transform().SetPosition({(i % 4) - 1.5f, 2.0f + (i % 5), i * 2.0f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto body = ball->AddComponent<Rigidbody>();
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    body->SetConstraints(RigidbodyConstraints::FreezePositionX);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity({0, 10, 5});
  }
  game.runtime().RunFrames(10, 0.02f);  // every body in the world, some in contact
  PhysicsWorld& world = PhysicsWorld::Get();
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.FixedStep(0.02f);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += s;
    state.SetIterationTime(s);
  }
  if (world.objectCount() != 24 + 8 + 48) state.SkipWithError("not every object is in the world");
  state.counters["budget"] = seconds / static_cast<double>(state.iterations()) / kFrame;
}
BENCHMARK(BM_PhysicsStep48Balls)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

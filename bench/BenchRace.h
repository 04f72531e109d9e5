// Helpers the race and menu benchmarks share: keeping a number of thrown balls in flight, and
// timing single frames with the heap allocations they make.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "AllocCounter.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/core/Runtime.h"

namespace ss::bench {

inline int BallsInFlight() {
  return static_cast<int>(
      Playground::Instance()->gameObject().GetComponentsInChildren<Ball>().size());
}

// Throws new balls from the racers' hands (alternately) until `count` fly.
inline void TopUpBalls(const std::vector<Ref<Player>>& racers, int& next, int count) {
  for (int n = BallsInFlight(); n < count; ++n) {
    const Ref<Player>& racer = racers[static_cast<size_t>(next++ % racers.size())];
    Ref<Transform> ball =
        PimFactory::Balls::Create(racer->Model().ballId, racer->ballSpawnPoint.get());
    if (!ball) return;
    ball->SetParent(racer->transform().parent(), true);
    ball->gameObject().AddComponent<Ball>()->Shoot(*racer);
  }
}

// Times frames one by one and counts what they allocate; Report writes "budget" (the share of
// a frame of `frame` seconds) and "allocs" (heap allocations a frame).
class FrameMeter {
 public:
  explicit FrameMeter(float frame) : frame_(frame) {}
  void Step(Runtime& runtime) {
    const std::uint64_t before = Allocations();
    const auto start = std::chrono::steady_clock::now();
    runtime.Step(frame_);
    seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations_ += Allocations() - before;
  }
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["budget"] = seconds_ / n / frame_;
    state.counters["allocs"] = static_cast<double>(allocations_) / n;
  }

 private:
  float frame_;
  double seconds_ = 0;
  std::uint64_t allocations_ = 0;
};

}  // namespace ss::bench

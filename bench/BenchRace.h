// Helpers the race and menu benchmarks share: keeping a number of thrown balls in flight, and
// timing single frames with the heap allocations they make.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "AllocCounter.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/core/Runtime.h"

// Under callgrind (scripts/bench-instructions.sh, started with --collect-atstart=no) only the
// timed frames are counted, so two builds or two tracks compare by instructions, which do not
// move with the machine's load. Outside callgrind the toggle is a few instructions that do
// nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SS_BENCH_TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define SS_BENCH_TOGGLE_COUNTING() ((void)0)
#endif

namespace ss::bench {

// Keeps `count` balls of its own in flight, thrown from the racers' hands (alternately). A ball
// stops counting when its Ball component is gone (timed out, scored or hit a block); the
// racers' own throws come on top. It remembers its balls, so topping up costs nothing next to
// a frame (no scene search).
class BallFeeder {
 public:
  explicit BallFeeder(int count) : count_(count) { flying_.reserve(static_cast<size_t>(count)); }
  void TopUp(const std::vector<Ref<Player>>& racers) {
    std::erase_if(flying_, [](const Ref<Ball>& b) { return !b; });
    while (static_cast<int>(flying_.size()) < count_ && !racers.empty()) {
      const Ref<Player>& racer = racers[static_cast<size_t>(next_++ % racers.size())];
      if (!racer) return;
      Ref<Transform> ball =
          PimFactory::Balls::Create(racer->Model().ballId, racer->ballSpawnPoint.get());
      if (!ball) return;
      ball->SetParent(racer->transform().parent(), true);
      Ref<Ball> thrown = ball->gameObject().AddComponent<Ball>();
      thrown->Shoot(*racer);
      flying_.push_back(thrown);
    }
  }
  // A new level: the balls of the last one are gone with it.
  void Clear() { flying_.clear(); }
  int count() const { return count_; }

 private:
  int count_;
  int next_ = 0;
  std::vector<Ref<Ball>> flying_;
};

// Times frames one by one and counts what they allocate; Report writes "budget" (the share of
// a frame of `frame` seconds), "allocs" (heap allocations a frame) and "alloc_count" (all the
// timed frames made: a figure that stays the same when the run is longer is growth made once,
// one that rises with it recurs), and gives the timed seconds to the benchmark when it runs on
// manual time (so its time column is the frames' alone, without what the benchmark does between
// them).
class FrameMeter {
 public:
  explicit FrameMeter(float frame) : frame_(frame) {}
  void Step(Runtime& runtime) {
    const bool trace = AllocationTraceWanted();
    const std::uint64_t before = Allocations();
    if (trace) TraceAllocations(true);
    const auto start = std::chrono::steady_clock::now();
    SS_BENCH_TOGGLE_COUNTING();
    runtime.Step(frame_);
    SS_BENCH_TOGGLE_COUNTING();
    last_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (trace) TraceAllocations(false);
    seconds_ += last_;
    const std::uint64_t made = Allocations() - before;
    allocations_ += made;
    if (made) ++allocatingFrames_;
    ++frames_;
  }
  // The last frame's seconds, for State::SetIterationTime.
  double last() const { return last_; }
  // From here on frames count as steady too: "steady_allocs" and "steady_alloc_frames" are
  // the same figures over them alone, and a trace shows only their stacks. A benchmark marks
  // the point where what is made once per game (sounds decoded, templates read, lists grown
  // to their size) is behind it.
  void MarkSteady() {
    if (steadyFrom_ >= 0) return;
    steadyFrom_ = frames_;
    steadyAllocationsBefore_ = allocations_;
    steadyAllocatingBefore_ = allocatingFrames_;
    ClearAllocationTrace();
  }
  // The heap allocations of every frame timed so far.
  double allocations() const { return static_cast<double>(allocations_); }
  double budget(const benchmark::State& state) const {
    return seconds_ /
           static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / frame_;
  }
  void Report(benchmark::State& state) const {
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["budget"] = budget(state);
    state.counters["allocs"] = static_cast<double>(allocations_) / n;
    state.counters["alloc_frames"] = static_cast<double>(allocatingFrames_) / n;
    state.counters["alloc_count"] = static_cast<double>(allocations_);
    if (steadyFrom_ >= 0) {
      const double steady = static_cast<double>(std::max<std::int64_t>(frames_ - steadyFrom_, 1));
      state.counters["steady_allocs"] =
          static_cast<double>(allocations_ - steadyAllocationsBefore_) / steady;
      state.counters["steady_alloc_frames"] =
          static_cast<double>(allocatingFrames_ - steadyAllocatingBefore_) / steady;
      state.counters["steady_alloc_count"] =
          static_cast<double>(allocations_ - steadyAllocationsBefore_);
    }
    if (AllocationTraceWanted()) PrintAllocationTrace("timed frames");
  }

 private:
  float frame_;
  double seconds_ = 0;
  double last_ = 0;
  std::uint64_t allocations_ = 0;
  std::uint64_t allocatingFrames_ = 0;
  std::int64_t frames_ = 0;
  std::int64_t steadyFrom_ = -1;
  std::uint64_t steadyAllocationsBefore_ = 0;
  std::uint64_t steadyAllocatingBefore_ = 0;
};

}  // namespace ss::bench

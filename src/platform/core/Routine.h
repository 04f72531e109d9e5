// Routines: C++20 coroutines resumed by the frame loop.
//
//   Routine Blink() {
//     co_await NextFrame{};          // the next frame, after the per-frame steps
//     co_await WaitSeconds{0.5f};    // scaled game time
//     co_await WaitRealSeconds{1};   // unscaled time, runs while the game is paused
//     co_await EndOfFrame{};         // after the late per-frame steps of this frame
//     co_await WaitUntil{[&] { return ready; }};
//     co_await OtherRoutine();       // runs the other routine to its end first
//   }
//
// A routine is started by a component (Component::StartRoutine) and dies with it, or when
// its object is deactivated. It runs at once up to its first wait, like the engine's own.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Pool.h"

namespace ss {

class Component;

// What a routine chain is waiting for; shared by the root routine and the ones it awaits.
struct RoutineState {
  enum class Wait { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };
  Wait wait = Wait::None;
  double until = 0;
  uint64_t frame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
  std::coroutine_handle<> leaf;  // the innermost routine of the chain, the one to resume
  Component* owner = nullptr;
  uint64_t id = 0;
  bool done = false;
  bool cancelled = false;
  bool running = false;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    // Routine frames come from the pools (Pool.h): a delayed call or a spawned ball's routine
    // is made every few frames.
    static void* operator new(std::size_t size) { return pool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { pool::Free(frame, size); }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation) {
          if (p.state) p.state->leaf = p.continuation;
          return p.continuation;
        }
        if (p.state) p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }

  // Awaiting a routine runs it as a part of the awaiting one and resumes when it ends;
  // an exception it ends with is thrown again in the awaiting routine.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct Routine::Awaiter {
  Routine child;
  bool await_ready() { return !child.valid() || child.handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
    promise_type& c = child.handle_.promise();
    c.state = parent.promise().state;
    c.continuation = parent;
    if (c.state) c.state->leaf = child.handle_;
    return child.handle_;
  }
  void await_resume() {
    if (child.valid() && child.handle_.promise().error)
      std::rethrow_exception(child.handle_.promise().error);
  }
};

inline Routine::Awaiter Routine::operator co_await() && {
  return Awaiter{std::move(*this)};
}

namespace routine_detail {
template <class P>
RoutineState& StateOf(std::coroutine_handle<P> h) {
  return *h.promise().state;
}
uint64_t CurrentFrame();
double GameTime();
double RealTime();
}  // namespace routine_detail

namespace routine_detail {
// Records what the routine now waits for, and in which frame the wait began.
template <class P>
void BeginWait(std::coroutine_handle<P> h, RoutineState::Wait wait, double until = 0) {
  RoutineState& s = StateOf(h);
  s.wait = wait;
  s.until = until;
  s.frame = CurrentFrame();
}
}  // namespace routine_detail

struct NextFrame {
  bool await_ready() { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    routine_detail::BeginWait(h, RoutineState::Wait::NextFrame);
  }
  void await_resume() {}
};

struct EndOfFrame {
  bool await_ready() { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    routine_detail::BeginWait(h, RoutineState::Wait::EndOfFrame);
  }
  void await_resume() {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    routine_detail::BeginWait(h, RoutineState::Wait::GameSeconds,
                              routine_detail::GameTime() + seconds);
  }
  void await_resume() {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    routine_detail::BeginWait(h, RoutineState::Wait::RealSeconds,
                              routine_detail::RealTime() + seconds);
  }
  void await_resume() {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() { return predicate(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    routine_detail::BeginWait(h, RoutineState::Wait::Until);
    routine_detail::StateOf(h).predicate = std::move(predicate);
  }
  void await_resume() {}
};

// A handle to a started routine, for stopping it; tests false once the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->done && !s->cancelled;
  }
  explicit operator bool() const { return running(); }
  void Stop() const {
    if (auto s = state_.lock()) s->cancelled = true;
  }

 private:
  std::weak_ptr<RoutineState> state_;
};

// Runs every routine of one Runtime. Owned by the Runtime; components reach it through it.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  // Stops every routine of the owner (on destruction or deactivation of its object).
  void StopAll(Component* owner);
  size_t Count(const Component* owner) const;

  // Resumes the routines whose wait is over: after the per-frame steps (everything but
  // end-of-frame waits), and at the end of the frame (end-of-frame waits only).
  void ResumeAfterUpdate();
  void ResumeEndOfFrame();
  void Clear();

 private:
  struct Entry {
    static void* operator new(std::size_t size) { return pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { pool::Free(block, size); }
    std::shared_ptr<RoutineState> state;
    Routine root;
  };
  void Resume(Entry& e);
  void Finish(Entry& e);
  void Sweep();
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> dead_;  // Sweep's list of ended entries, for its storage
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace ss

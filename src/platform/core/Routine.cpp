#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/Runtime.h"

namespace ss {

namespace routine_detail {
uint64_t CurrentFrame() {
  return Runtime::Get().time().frameCount;
}
double GameTime() {
  return Runtime::Get().time().time;
}
double RealTime() {
  return Runtime::Get().time().unscaledTime;
}
}  // namespace routine_detail

// Room for the routines and delayed calls of a busy game from the start, so that the lists do
// not first reach a new length (and call the heap) in the middle of a race.
RoutineScheduler::RoutineScheduler() {
  entries_.reserve(128);
  dead_.reserve(128);
}

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto entry = std::make_unique<Entry>();
  entry->state = std::allocate_shared<RoutineState>(pool::Allocator<RoutineState>());
  entry->state->owner = owner;
  entry->state->id = nextId_++;
  entry->root = std::move(routine);
  entry->root.handle().promise().state = entry->state.get();
  entry->state->leaf = entry->root.handle();
  RoutineHandle handle(entry->state);
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  // Runs at once up to its first wait.
  Resume(*raw);
  return handle;
}

void RoutineScheduler::Resume(Entry& e) {
  RoutineState& s = *e.state;
  if (s.done || s.cancelled) return;
  s.wait = RoutineState::Wait::None;
  s.predicate = nullptr;
  s.running = true;
  ++depth_;
  s.leaf.resume();
  --depth_;
  s.running = false;
  if (s.done) Finish(e);
}

void RoutineScheduler::Finish(Entry& e) {
  auto& promise = e.root.handle().promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      Log::Error(std::string("Routine failed: ") + ex.what());
    } catch (...) {
      Log::Error("Routine failed with an unknown error");
    }
    promise.error = nullptr;
  }
  e.state->done = true;
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& e : entries_)
    if (e->state->owner == owner && !e->state->done) e->state->cancelled = true;
  if (depth_ == 0) Sweep();
}

size_t RoutineScheduler::Count(const Component* owner) const {
  return std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
    return e->state->owner == owner && !e->state->done && !e->state->cancelled;
  });
}

void RoutineScheduler::ResumeAfterUpdate() {
  const TimeState& t = Runtime::Get().time();
  // Routines started during this pass are looked at from the next frame on.
  size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    RoutineState& s = *e.state;
    if (s.done || s.cancelled || s.running || s.frame >= t.frameCount) continue;
    bool ready = false;
    switch (s.wait) {
      case RoutineState::Wait::NextFrame:
        ready = true;
        break;
      case RoutineState::Wait::GameSeconds:
        ready = t.time >= s.until - 1e-9;
        break;
      case RoutineState::Wait::RealSeconds:
        ready = t.unscaledTime >= s.until - 1e-9;
        break;
      case RoutineState::Wait::Until:
        ready = !s.predicate || s.predicate();
        break;
      default:
        break;
    }
    if (ready) Resume(e);
  }
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
  const TimeState& t = Runtime::Get().time();
  size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    RoutineState& s = *e.state;
    if (s.done || s.cancelled || s.running) continue;
    // An end-of-frame wait begun in this frame ends now; one begun at the end of the
    // previous frame's pass (frame < now) ends too.
    if (s.wait == RoutineState::Wait::EndOfFrame && s.frame <= t.frameCount) Resume(e);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (depth_ > 0) return;
  // Destroying a frame runs destructors of its locals, which may stop more routines.
  // The ended entries go to a list kept for its storage (a sweep runs several times a frame
  // and allocates nothing); the live ones close up in their order.
  std::vector<std::unique_ptr<Entry>> dead = std::move(dead_);
  dead.clear();
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->state->done || entries_[i]->state->cancelled)
      dead.push_back(std::move(entries_[i]));
    else
      entries_[kept++] = std::move(entries_[i]);
  }
  entries_.resize(kept);
  for (auto& e : dead) e->state->done = true;
  dead.clear();
  if (dead_.capacity() < dead.capacity()) dead_ = std::move(dead);
}

void RoutineScheduler::Clear() {
  for (auto& e : entries_) e->state->cancelled = true;
  auto dead = std::move(entries_);
  entries_.clear();
  dead.clear();
}

}  // namespace ss

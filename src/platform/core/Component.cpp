/*
 * Turns calls on a component into requests to its object's scene or the Runtime's routines, with
 * the component's own flags deciding which requests go through.
 */
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"

namespace ss {

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}

const std::string& Component::name() const {
  return gameObject_->name();
}

// Can be false while enabled() is true, as for an enabled component on an inactive object.
bool Component::isActiveAndEnabled() const {
  return live_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake or during destruction only the flag changes; no hook is triggered.
  if (!gameObject_ || destroying_ || !awoken_) return;
  Scene& scene = gameObject_->scene();
  if (enabled && !live_ && gameObject_->activeInHierarchy())
    scene.Enable(*this);
  else if (!enabled && live_)
    scene.Disable(*this);
}

void Component::PauseUpdate() {
  // Phase 1 is update; fixed is 0 and late is 2.
  if (gameObject_ && live_) gameObject_->scene().PausePhase(*this, 1);
}

void Component::ResumeUpdate() {
  // Disabling clears pausedPhases_, so a later resume does nothing.
  if (gameObject_ && pausedPhases_) gameObject_->scene().ResumePhase(*this, 1);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // The refused routine is dropped unrun and the caller gets an empty handle.
  if (destroying_ || !gameObject_ || !gameObject_->activeInHierarchy()) return {};
  return Runtime::Get().routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
  Runtime::Get().routines().StopAll(this);
}

namespace {
// One wait type per routine: clang 14 (the browser build's) crashes splitting a coroutine that
// chooses between two awaits when exceptions are on.
template <class Wait>
Routine DelayedCall(float seconds, std::function<void()> callback) {
  // The by-value callback lives in the coroutine's frame throughout the wait.
  co_await Wait{seconds};
  callback();
}
}  // namespace

RoutineHandle Component::Invoke(float seconds, std::function<void()> callback) {
  return StartRoutine(DelayedCall<WaitSeconds>(seconds, std::move(callback)));
}

RoutineHandle Component::InvokeRealtime(float seconds, std::function<void()> callback) {
  return StartRoutine(DelayedCall<WaitRealSeconds>(seconds, std::move(callback)));
}

}  // namespace ss

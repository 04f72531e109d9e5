/*
 * Drives a game from construction to teardown. The constructor makes its instance the current one
 * and builds the services, Boot runs the registered hooks around the first scene, and each Step
 * advances the clocks, then calls systems, scene and routines in a fixed order. Runtimes nest:
 * each remembers the one it replaced and puts it back when destroyed, so they must be destroyed in
 * reverse order of making.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/prefs/Prefs.h"

namespace ss {

namespace {
// Calls `f` on every system there was when the phase began. A system added meanwhile (a
// service made on its first use inside a callback) takes part from the next phase on; the
// list may grow under the loop, so it is walked by index.
template <class F>
void ForEachSystem(std::vector<std::unique_ptr<EngineSystem>>& systems, F f) {
  const size_t count = systems.size();
  for (size_t i = 0; i < count; ++i) f(*systems[i]);
}
}  // namespace

namespace {

Runtime* current = nullptr;

struct Hook {
  std::function<void()> fn;
  int order;
  int seq;
};

// A function-local static is built on first use, so hooks can be registered from static
// initializers in other files, whatever their order.
std::vector<Hook>& BeforeHooks() {
  static std::vector<Hook> hooks;
  return hooks;
}
std::vector<Hook>& AfterHooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

// Takes a copy, so a hook that registers another does not disturb the loop, and the list stays for
// the next Boot. Equal orders keep registration order: A(0), B(-1), C(0) run as B, A, C.
void RunHooks(std::vector<Hook> hooks) {
  std::stable_sort(hooks.begin(), hooks.end(),
                   [](const Hook& a, const Hook& b) { return a.order < b.order; });
  for (auto& h : hooks) h.fn();
}

}  // namespace

void StartupHooks::BeforeSceneLoad(std::function<void()> hook, int order) {
  BeforeHooks().push_back({std::move(hook), order, static_cast<int>(BeforeHooks().size())});
}

void StartupHooks::AfterSceneLoad(std::function<void()> hook, int order) {
  AfterHooks().push_back({std::move(hook), order, static_cast<int>(AfterHooks().size())});
}

Runtime* Runtime::Current() {
  return current;
}

Runtime& Runtime::Get() {
  assert(current && "no Runtime is running");
  return *current;
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  previous_ = current;
  current = this;
  uint32_t seed = options_.seed;
  if (seed == 0)
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_.seed(seed);
  if (!options_.logFile.empty()) Log::OpenFile(options_.logFile);
  app_ = std::make_unique<App>(options_);
  routines_ = std::make_unique<RoutineScheduler>();
  // The scene keeps a reference to the scheduler, so the scheduler is made first and released
  // after it.
  scene_ = std::make_unique<Scene>(*routines_);
  resources_ = std::make_unique<Resources>(options_);
  prefs_ = options_.inMemoryPrefs ? Prefs::InMemory() : std::make_unique<Prefs>(app_->dataPath());
  previousFacadeStore_ = PlayerPrefs::Use(prefs_.get());
}

Runtime::~Runtime() {
  tearingDown_ = true;
  // Objects go while routines and systems still exist, because destroying a component stops its
  // routines and runs its callbacks.
  scene_->DestroyAll();
  routines_->Clear();
  systems_.clear();
  // Facade state goes in reverse order of making, so a later one may use an earlier one.
  DestroyStates();
  PlayerPrefs::Use(previousFacadeStore_);
  prefs_.reset();
  resources_.reset();
  scene_.reset();
  routines_.reset();
  app_.reset();
  if (!options_.logFile.empty()) Log::OpenFile("");
  // Stays current until here, so teardown callbacks can still call Get().
  current = previous_;
}

void Runtime::AddSystem(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
}

void Runtime::Boot(const std::string& startScene) {
  RunHooks(BeforeHooks());
  if (!startScene.empty()) LoadScene(startScene);
  RunHooks(AfterHooks());
}

void Runtime::LoadScene(const std::string& scenePath) {
  scene_->UnloadNonPersistent();
  if (!InstantiateScene(scenePath)) Log::Error("Scene could not be loaded: " + scenePath);
}

void Runtime::Step(float dt) {
  if (dt < 0) dt = 0;
  TimeState& t = time_;
  t.frameCount += 1;
  t.unscaledDeltaTime = dt;
  t.unscaledTime += dt;
  // Clamped before scaling: with dt 0.5, a maximum of 0.1 and a scale of 2, game time moves 0.2
  // while unscaled time moves 0.5.
  t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  for (auto& s : systems_) s->PollInput();
  input_.BeginFrame();
  ForEachSystem(systems_, [&](EngineSystem& s) { s.BeginFrame(); });

  scene_->RunStarts();
  // Fixed steps catch the fixed clock up with game time.
  while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
    // With a step of 0.02, fixedTime 0 and time 0.05, two steps run and 0.01 carries over to later
    // frames.
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    scene_->RunFixedUpdate();
    ForEachSystem(systems_, [&](EngineSystem& s) { s.FixedStep(t.fixedDeltaTime); });
    t.inFixedStep = false;
  }
  ForEachSystem(systems_, [&](EngineSystem& s) { s.BeforeUpdate(); });

  // Again, for components enabled during the fixed steps: the update phase skips those not yet
  // started.
  scene_->RunStarts();
  scene_->RunUpdate();
  routines_->ResumeAfterUpdate();
  ForEachSystem(systems_, [&](EngineSystem& s) { s.AfterUpdate(); });
  scene_->RunLateUpdate();
  routines_->ResumeEndOfFrame();
  ForEachSystem(systems_, [&](EngineSystem& s) { s.EndFrame(); });
  // Uses unscaled time, so delayed destruction still falls due when timeScale is 0.
  scene_->ProcessDestroys(t.unscaledTime);
  ForEachSystem(systems_, [&](EngineSystem& s) { s.Draw(); });
}

void Runtime::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

bool Runtime::RunUntil(const std::function<bool()>& predicate, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Step(dt);
  }
  // The last Step may have made it true.
  return predicate();
}

void Runtime::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_->BroadcastPause(paused);
}

void Runtime::Shutdown() {
  if (shutDown_) return;
  // Set first, so a quit callback that calls Shutdown again returns at once.
  shutDown_ = true;
  scene_->BroadcastQuit();
  ForEachSystem(systems_, [&](EngineSystem& s) { s.Quit(); });
  prefs_->Save();
}

void Destroy(const Ref<GameObject>& object, float delay) {
  if (object) object->scene().Destroy(*object, delay);
}

void Destroy(const Ref<Component>& component, float delay) {
  if (component) component->gameObject().scene().Destroy(*component, delay);
}

}  // namespace ss

// One running game: the scene, frame time, routines, input, random numbers, resources,
// preferences, app facts, and the state slots of the static facades. Tests make a fresh
// Runtime each; the game executable makes one. Static facades reach the current one.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/RunStates.h"
#include "platform/core/Input.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace ss {

class Resources;
class Prefs;
class App;

struct RuntimeOptions {
  std::string dataDir;    // persistent data folder; created when missing
  std::string cacheDir;   // temporary cache folder; created when missing
  std::string assetsDir;  // the folder that holds Resources/; empty: the build's assets
  bool headless = true;
  uint32_t seed = 0;  // 0: seeded from the clock
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string logFile;  // empty: no log file
  // Preferences kept in memory only, for a run whose data folder is thrown away after it.
  bool inMemoryPrefs = false;
};

// A backend that takes part in the frame (physics, audio, web requests, drawing).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before the frame's input is applied: a window queues what the player did here.
  virtual void PollInput() {}
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  // After the fixed steps of the frame, before the per-frame steps (interpolated poses).
  virtual void BeforeUpdate() {}
  virtual void AfterUpdate() {}
  virtual void EndFrame() {}
  virtual void Draw() {}
  // At quit, after the quit callbacks: finishes what they started (a save to a service).
  virtual void Quit() {}
};

// Static start-up hooks: run by Boot before and after the first scene loads.
struct StartupHooks {
  static void BeforeSceneLoad(std::function<void()> hook, int order = 0);
  static void AfterSceneLoad(std::function<void()> hook, int order = 0);
};

// The facades' per-Runtime state (`State<T>()`) is its RunStates.
class Runtime : public RunStates {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();
  static Runtime& Get();

  const RuntimeOptions& options() const { return options_; }
  // The window's drawable size changed; cameras and canvases read it from the next frame on.
  void SetScreenSize(int width, int height) {
    options_.screenWidth = width;
    options_.screenHeight = height;
  }
  Scene& scene() { return *scene_; }
  RoutineScheduler& routines() { return *routines_; }
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  std::mt19937& random() { return random_; }
  Resources& resources() { return *resources_; }
  Prefs& prefs() { return *prefs_; }
  App& app() { return *app_; }

  void AddSystem(std::unique_ptr<EngineSystem> system);
  template <class T>
  T* GetSystem() {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Runs the static hooks before the scene, instantiates the start-up scene asset (a prefab
  // path, or none), then runs the hooks after it.
  void Boot(const std::string& startScene);
  // Destroys the current scene's objects (except persistent ones) and loads another.
  void LoadScene(const std::string& scenePath);

  // One frame of `dt` seconds of real time.
  void Step(float dt);
  void RunFrames(int frames, float dt = 1.0f / 60);
  // Steps until `predicate` holds or `maxFrames` have run; true when it held.
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames, float dt = 1.0f / 60);

  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // True while the Runtime is being destroyed: objects and routines are going away, and
  // callers' callbacks must no longer be called.
  bool tearingDown() const { return tearingDown_; }
  // The player quits: quit callbacks run, then the systems' Quit, and preferences are
  // flushed. Runs once.
  void Shutdown();

 private:
  RuntimeOptions options_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Scene> scene_;
  TimeState time_;
  InputState input_;
  std::mt19937 random_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<App> app_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  Runtime* previous_ = nullptr;
  Prefs* previousFacadeStore_ = nullptr;  // PlayerPrefs' store before this Runtime's
  bool paused_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool tearingDown_ = false;
};

// Destroys an object or component at the end of the frame, or after `delay` seconds.
void Destroy(const Ref<GameObject>& object, float delay = 0);
void Destroy(const Ref<Component>& component, float delay = 0);

}  // namespace ss

// The publisher layer's game manager: runs the start-up sequence. It shows the loading
// popup, waits for the end of the first frame, runs the start-up actions that other
// components registered (lowest priority first), then sets up the publisher services.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Routine.h"
#include "shell/GameManager.h"

namespace ss {

class PimGame : public GameManager {
 public:
  struct PriorityAction {
    int priority = 0;
    std::function<void()> onLoaded;
  };

  static void AddOnLoaded(int priority, std::function<void()> onLoaded);
  // The scene's game, found and cached on first use. With none in the scene it makes a
  // Game (this class cannot stand alone), kept across scene loads.
  static Ref<PimGame> Pimgame();
  static std::vector<PriorityAction>& actions();

  // While a forced update is pending (the configuration's update mode is Force, or a test
  // says so) the loading popup shows the update panel and stays.
  static bool ForcedUpdate();
  static void SetForcedUpdate(bool on);

  int ExecutionOrder() const override { return -500; }

  virtual void OnFirstSession() = 0;
  virtual void OnRemoteConfigRecieved() = 0;
  // The remote A/B values: the group first, then the game's own keys, then the stored copy.
  void ApplyRemoteConfig();

 protected:
  void Awake() override;
  void Start() override;
  // The start routine; a subclass awaits this one first, then does its own steps.
  virtual Routine StartUp();
  // Sorts and runs the start-up actions, then the service set-up.
  void Initialize();
  // The publisher services' set-up (advertising, analytics, notifications, remote values).
  virtual void SetupServices() {}
};

}  // namespace ss

// The game's own manager: the one game object of the start-up scene.
//
// After the start-up actions it starts a first session on the player's first launch, signs
// in to the game services and replaces the local profile by its cloud copy, then hides the
// loading popup and opens the main state. The profile goes to the cloud whenever the app is
// sent to the background or quits.
#pragma once

#include "shell/GameManager.h"
#include "shell/PimGame.h"

namespace ss {

class Game : public PimGame {
 public:
  // The scene's Game, found and cached on first use; made when the scene has none.
  static Ref<Game> Instance();
  // The state opened once start-up is done. The screens come after the shell, so the main
  // state puts itself here when its type registers; nothing is opened while it is empty.
  static StateClass& FirstState();

  void OnFirstSession() override;
  void OnRemoteConfigRecieved() override;

 protected:
  Routine StartUp() override;
  void SetupServices() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace ss

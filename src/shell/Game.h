// The game's own manager: the one game object of the start-up scene.
#pragma once

#include "shell/PimGame.h"

namespace ss {

class Game : public PimGame {
 public:
  // The scene's Game, found and cached on first use; made when the scene has none.
  static Ref<Game> Instance();

  void OnFirstSession() override;
  void OnRemoteConfigRecieved() override;

 protected:
  Routine StartRoutine() override;
};

}  // namespace ss

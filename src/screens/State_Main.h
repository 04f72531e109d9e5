// The main menu state. For now it shows its animated elements when it opens.
#pragma once

#include "shell/GameState.h"

namespace ss {

class State_Main : public GameState {
 protected:
  void Start() override;
};

}  // namespace ss

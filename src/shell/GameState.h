// The base of every full-screen state and every popup; which one it is depends only on
// how the game manager opens it.
#pragma once

#include "ui/Base.h"

namespace ss {

class GameState : public Base {
 public:
  // Starts the hide animations under this screen; returns how long it must stay alive.
  virtual float PreClose();
  // What the back key does while this screen is on top: one back step by default.
  virtual void Back();
  // Editor reset: names the object after the class so a template saved from it is found.
  virtual void Reset();
};

}  // namespace ss

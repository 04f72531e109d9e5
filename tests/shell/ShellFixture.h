// A scene with a canvas, a main camera and a game manager, and screen templates kept in
// memory, for tests of the screen stack.
#pragma once

#include <string>

#include "TestRuntime.h"
#include "shell/GameManager.h"

namespace ss::test {

class ShellTest : public RuntimeTest {
 protected:
  // Builds the scene; `manager` decides the manager's class (a plain one by default).
  void SetUpScene();
  // A template under "Menus/" + name: a root with the screen component and a panel below it
  // whose show/hide element hides with `hideDelay`.
  void AddScreen(const std::string& name, float hideDelay = 0);
  Ref<GameManager> manager;
};

}  // namespace ss::test

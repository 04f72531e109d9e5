// The screens the mode rules open. The rules sit below the screens, so the screens layer
// fills this table in when the program starts (screens/ModeScreens.cpp); the rules call it.
// An entry left empty is logged and skipped.
#pragma once

#include <functional>

namespace ss {

struct ModeScreens {
  using Done = std::function<void()>;
  using Answer = std::function<void(bool)>;

  std::function<void(Done onStart)> openPlaying;  // with an optional start action
  std::function<void(Done onClose, int winAmount)> openWin;
  std::function<void(Answer onClose)> openLose;  // onClose(isSkip)
  std::function<void(bool resetStack)> openMain;
  std::function<void(Answer onClose)> openPause;     // onClose(goHome)
  std::function<void(Answer onAnswer)> openPrelose;  // onAnswer(keepMove)

  static ModeScreens& Get();
};

}  // namespace ss

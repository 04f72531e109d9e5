// Plays a script as the game executable's --script run does, one frame at a time.
#pragma once

#include <string>

#include "app/ScriptRunner.h"
#include "platform/core/Runtime.h"

namespace ss::test {

struct ScriptPlayed {
  int frames = 0;  // the frames that ran
  bool finished = false;
  bool failed = false;
};

inline ScriptPlayed PlayScript(Runtime& runtime, const std::string& text, int maxFrames) {
  ScriptRunner runner(Script::Parse(text, "test"));
  ScriptPlayed played;
  for (; played.frames < maxFrames; ++played.frames) {
    runner.BeforeFrame();
    if (runtime.quitRequested()) break;
    runtime.Step(1.0f / 60);
  }
  played.finished = runner.finished();
  played.failed = runner.failed();
  return played;
}

}  // namespace ss::test

// Scripted input for automated runs of whole flows: a plain-text list of steps played frame
// by frame.
//
//   # a comment; blank lines are ignored
//   wait 30                      let 30 frames run
//   tap 540 960                  tap a screen point (pixels, origin lower left)
//   tap-path Canvas/State_Main/Start   tap the centre of the object at that path
//   back                         press the back key (Escape)
//   key Space                    press a key (names as in KeyCode, any case)
//   log Reached the main menu    write a line to the log
//   wait-for Canvas/State_Win/Panel/Next 3600
//                                hold the later steps until that object is on screen (at
//                                most 3600 frames; then the run ends with an error and
//                                exit code 1)
//   log-clock paused             log "Clock paused: game time T s, time scale S"
//   autothrow on                 from now on, tap the screen whenever the human racer holds a
//                                ball at the height from which a throw scores; "off" stops
//   popup Popup_Settings         open a popup by its class name (see PopupScripts.h; the
//                                reward popup takes "campaign" or "daily" after the name)
//   quit                         end the run here
//
// Steps between waits go before the same frame: "tap 1 1", "wait 2", "tap 2 2" taps in frames
// 1 and 3. The steps after a wait-for go one frame after the object appears. The run ends after the
// frame that takes the last input step, at `quit` or at the end of the file, and then asks the game
// to quit. A line that cannot be read is logged with its number and skipped; paths are looked up
// when their step is due.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Input.h"

namespace ss {

struct ScriptStep {
  enum class Kind { Tap, TapPath, Key, Log, LogClock, WaitFor, AutoThrow, Popup, End };
  Kind kind = Kind::End;
  int frame = 1;  // the frame (counted from 1) whose input the step feeds
  int line = 0;
  Vector2 point{0, 0};
  KeyCode key = KeyCode::None;
  int count = 0;  // WaitFor: the most frames to wait; AutoThrow: 1 for on, 0 for off
  // The path, the log text, the popup and its argument; for End: "quit" or empty at the end of
  // the file.
  std::string text;
};

struct Script {
  std::string name;
  std::vector<ScriptStep> steps;  // by frame; always ends with an End step
  int badLines = 0;

  static Script Parse(std::string_view text, std::string name = "script");
  // Logs an error and gives nothing when the file cannot be read.
  static std::optional<Script> Load(const std::string& path);
};

// Plays a script into the current Runtime. Call BeforeFrame once before every frame.
class ScriptRunner {
 public:
  explicit ScriptRunner(Script script) : script_(std::move(script)) {}

  // Feeds the steps due for the coming frame; at the end asks the Runtime to quit.
  void BeforeFrame();
  bool finished() const { return finished_; }
  // The run ended because a wait-for gave up.
  bool failed() const { return failed_; }
  // Frames begun so far.
  int frame() const { return frame_; }

 private:
  void Run(const ScriptStep& step);
  void AutoThrow();

  Script script_;
  size_t next_ = 0;
  int frame_ = 0;
  bool finished_ = false;
  bool failed_ = false;
  bool autoThrow_ = false;
  // A wait-for being waited on: its step, the frame it began, and how many frames every
  // later step has been held back so far.
  const ScriptStep* waitFor_ = nullptr;
  int waitBegan_ = 0;
  int shift_ = 0;
};

// The screen point a tap on this object lands on: the centre of its screen rectangle (a plain
// transform: its position). Nothing when no active object has that path under the current
// scene's roots.
std::optional<Vector2> ScreenPointOfPath(const std::string& path, std::string* problem = nullptr);

}  // namespace ss

// The pace of the game's frames on the wall clock: one frame per refresh of the display (60 Hz
// when it does not tell its rate). Between frames the loop sleeps on the window's events, so a
// tap or key wakes it and is answered at once instead of at the next refresh, but never sooner
// than a quarter of a frame after the last one (a mouse that reports a thousand moves a second
// does not run the game a thousand times). Nothing spins: with nothing to draw, a frame costs
// the game's own step and a wait. Each frame gets the seconds of wall clock since the last
// one, so game time follows the wall clock whether frames were drawn, skipped or woken early.
#pragma once

#include <chrono>
#include <functional>

namespace ss {

class WindowBackend;

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  struct Hooks {
    std::function<Clock::time_point()> now;
    // Blocks for at most the seconds given, or until input waits; true when input woke it.
    std::function<bool(double)> waitForEvents;
    std::function<void(double)> sleep;
  };

  static constexpr double kDefaultRate = 60;

  // `framesPerSecond` outside 20 to 1000 (unknown, or a display's nonsense) means 60.
  FramePacer(double framesPerSecond, Hooks hooks);
  // Paced by the window's display and woken by its events; a plain 60 Hz clock without one.
  static FramePacer ForWindow(WindowBackend* window);

  // Waits until the next frame is due (or input came, see above) and returns the seconds since
  // the start of the last frame; the first call returns one frame's seconds without waiting.
  float Next();
  double period() const { return period_; }

 private:
  double period_;
  Hooks hooks_;
  Clock::time_point last_{};
  bool started_ = false;
};

}  // namespace ss

/*
 * Paces a loop against a steady clock: Next waits until one period after the last frame or until
 * input, then returns the seconds that passed. The clock, the wait and the sleep come in as hooks,
 * which ForWindow fills from a window or from plain sleeps.
 */
#include "platform/window/FramePacer.h"

#include <thread>
#include <utility>

#include "platform/window/WindowBackend.h"

namespace ss {

namespace {

double PacerSeconds(FramePacer::Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

FramePacer::Clock::duration PacerDuration(double seconds) {
  return std::chrono::duration_cast<FramePacer::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

void SleepSeconds(double seconds) {
  std::this_thread::sleep_for(PacerDuration(seconds));
}

}  // namespace

bool WindowBackend::WaitForEvents(double seconds) {
  SleepSeconds(seconds);
  return false;
}

// A rate that is not a number fails both comparisons and so becomes 60 too.
FramePacer::FramePacer(double framesPerSecond, Hooks hooks)
    : period_(1 /
              (framesPerSecond >= 20 && framesPerSecond <= 1000 ? framesPerSecond : kDefaultRate)),
      hooks_(std::move(hooks)) {}

FramePacer FramePacer::ForWindow(WindowBackend* window) {
  Hooks hooks{&Clock::now, nullptr, &SleepSeconds};
  if (window)
    hooks.waitForEvents = [window](double seconds) { return window->WaitForEvents(seconds); };
  else
    hooks.waitForEvents = [](double seconds) {
      SleepSeconds(seconds);
      return false;
    };
  return FramePacer(window ? window->refreshRate() : kDefaultRate, std::move(hooks));
}

float FramePacer::Next() {
  Clock::time_point now = hooks_.now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return static_cast<float>(period_);
  }
  // At 60 Hz the frame is due 16.7 ms after the last one, and input can bring it forward to 4.2
  // ms.
  const Clock::time_point due = last_ + PacerDuration(period_);
  const Clock::time_point earliest = last_ + PacerDuration(period_ / 4);
  // A wait may end early without input, so the clock is read again and the rest waited out.
  while (now < due) {
    const bool input = hooks_.waitForEvents(PacerSeconds(due - now));
    now = hooks_.now();
    if (input) {
      if (now < earliest) {
        hooks_.sleep(PacerSeconds(earliest - now));
        now = hooks_.now();
      }
      break;
    }
  }
  // Measured, not assumed: a late frame returns its whole delay.
  const double elapsed = PacerSeconds(now - last_);
  last_ = now;
  return static_cast<float>(elapsed);
}

}  // namespace ss

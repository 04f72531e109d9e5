// Deferred commands for screens that must not pop up over one another: a command waits until
// no popup is open and its delay has passed in frames without a popup, then runs. Commands run
// in the order they were added, at most one a frame. The runner is a MonoPopupQueue on the
// game manager's object, added on first use.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "shell/MonoPopupQueue.h"

namespace ss {

class PopupQueue {
 public:
  struct Command {
    float delay = 0;  // seconds of game time with no popup open
    std::function<void()> func;
  };
  using MonoPopupQueue = ss::MonoPopupQueue;

  static constexpr std::size_t kInitialCapacity = 20;

  // Appends a command at the end of the queue. An empty action is logged and dropped.
  static void Add(float delay, std::function<void()> func);
  // The waiting commands; the first runs first.
  static std::vector<Command>& commands();
  // The component that runs the queue, made on the game manager's object when missing.
  static Ref<MonoPopupQueue> runner();
};

}  // namespace ss

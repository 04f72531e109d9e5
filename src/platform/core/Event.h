// Multicast callbacks: a button's onClick, a toggle's onValueChanged, the game's notifications
// (an ad opened, a racer changed state).
// Listeners run in the order they were added. A listener added while the event is being
// raised waits for the next time; one removed while it is raised does not run. A listener
// that throws is logged and the others still run, so one bad handler cannot break a screen.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace ss {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener; an empty function is ignored and gives 0.
  int AddListener(Listener listener) {
    if (!listener) return 0;
    int id = ++lastId_;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      if (!Registered(e.id)) continue;
      try {
        (*e.fn)(args...);
      } catch (const std::exception& error) {
        Log::Error(std::string("Event listener failed: ") + error.what());
      } catch (...) {
        Log::Error("Event listener failed");
      }
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;
  };
  bool Registered(int id) const {
    for (const Entry& e : listeners_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace ss

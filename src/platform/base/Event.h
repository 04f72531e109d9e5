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

#include "platform/base/Log.h"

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
    if (id <= 0) return;
    if (raising_ > 0) {
      // The list is being walked: mark the entry and take it out once the outermost raise ends.
      for (Entry& e : listeners_)
        if (e.id == id) {
          e.id = 0;
          removedWhileRaising_ = true;
        }
      return;
    }
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() {
    if (raising_ > 0) {
      for (Entry& e : listeners_) e.id = 0;
      removedWhileRaising_ = !listeners_.empty();
      return;
    }
    listeners_.clear();
  }
  int listenerCount() const {
    int n = 0;
    for (const Entry& e : listeners_)
      if (e.id != 0) ++n;
    return n;
  }

  // Walks the list in place, without copying it: ids only grow, so the listeners added during
  // this raise are the ones with an id above the last one given out before it.
  void Invoke(Args... args) {
    const int lastBefore = lastId_;
    ++raising_;
    for (size_t i = 0; i < listeners_.size(); ++i) {
      if (listeners_[i].id == 0) continue;
      if (listeners_[i].id > lastBefore) break;
      // Held here so that a listener that removes itself (or clears the event) finishes safely.
      std::shared_ptr<Listener> fn = listeners_[i].fn;
      try {
        (*fn)(args...);
      } catch (const std::exception& error) {
        Log::Error(std::string("Event listener failed: ") + error.what());
      } catch (...) {
        Log::Error("Event listener failed");
      }
    }
    if (--raising_ == 0 && removedWhileRaising_) {
      removedWhileRaising_ = false;
      std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
    }
  }

 private:
  struct Entry {
    int id;  // 0 once removed while the event was being raised
    std::shared_ptr<Listener> fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
  int raising_ = 0;
  bool removedWhileRaising_ = false;
};

}  // namespace ss

// The state of the static facades for one run of the game: each kind is made on its first use
// and destroyed with the run, so a fresh run (a test's Runtime) is a fresh game. The Runtime is
// such a run; facades below the scene (the device clock, the record of unsaved writes) reach
// their state here without knowing it. Runs nest: the newest living one is the current one.
// Main thread only.
#pragma once

#include <cassert>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace ss {

class RunStates {
 public:
  RunStates(const RunStates&) = delete;
  RunStates& operator=(const RunStates&) = delete;

  // The current run; null when none is running.
  static RunStates* Current();
  static RunStates& Get() {
    RunStates* run = Current();
    assert(run && "no run of the game is going on");
    return *run;
  }

  // This run's state of type T, made on first use.
  template <class T>
  T& State() {
    auto it = states_.find(typeid(T));
    if (it != states_.end()) return *static_cast<T*>(it->second.get());
    auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    T* raw = static_cast<T*>(holder.get());
    states_.emplace(typeid(T), holder);
    stateOrder_.push_back(std::move(holder));
    return *raw;
  }

 protected:
  // Becomes the current run.
  RunStates();
  // The run that was current before this one is current again.
  ~RunStates();
  // Destroys every state (the owner does it before the rest of the run goes away).
  void DestroyStates();

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  std::vector<std::shared_ptr<void>> stateOrder_;
  RunStates* previous_ = nullptr;
};

}  // namespace ss

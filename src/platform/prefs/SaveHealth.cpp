/*
 * Keeps the names of unsaved records in a state object of the current run, so a new run starts
 * with an empty list and may raise its first-failure event again. With no current run, reports are
 * dropped and everything reads as saved.
 */
#include "platform/prefs/SaveHealth.h"

#include <algorithm>

#include "platform/base/RunStates.h"

namespace ss {

namespace {

struct HealthState {
  std::vector<std::string> unsaved;
  bool failedOnce = false;
  Event<const std::string&, const std::string&> firstFailure;
};

HealthState* State() {
  RunStates* run = RunStates::Current();
  return run ? &run->State<HealthState>() : nullptr;
}

}  // namespace

void SaveHealth::Failed(const std::string& what, const std::string& why) {
  HealthState* state = State();
  if (!state) return;
  // A record that fails again keeps its single entry and its place in the order.
  if (std::find(state->unsaved.begin(), state->unsaved.end(), what) == state->unsaved.end())
    state->unsaved.push_back(what);
  if (state->failedOnce) return;
  // Set before the handlers run, so a handler that reports another failure does not raise the
  // event a second time.
  state->failedOnce = true;
  state->firstFailure.Invoke(what, why);
}

void SaveHealth::Saved(const std::string& what) {
  HealthState* state = State();
  if (!state || state->unsaved.empty()) return;
  std::erase(state->unsaved, what);
}

bool SaveHealth::allSaved() {
  HealthState* state = State();
  return !state || state->unsaved.empty();
}

std::vector<std::string> SaveHealth::unsaved() {
  HealthState* state = State();
  return state ? state->unsaved : std::vector<std::string>{};
}

Event<const std::string&, const std::string&>& SaveHealth::onFirstFailure() {
  static Event<const std::string&, const std::string&> none;
  HealthState* state = State();
  return state ? state->firstFailure : none;
}

}  // namespace ss

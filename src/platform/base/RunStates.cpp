/*
 * Links the living runs into a stack through previous_, so runs must end in the reverse order of
 * their making.
 */
#include "platform/base/RunStates.h"

namespace ss {

namespace {
RunStates* current = nullptr;
}  // namespace

RunStates* RunStates::Current() {
  return current;
}

RunStates::RunStates() : previous_(current) {
  current = this;
}

RunStates::~RunStates() {
  current = previous_;
}

void RunStates::DestroyStates() {
  while (!stateOrder_.empty()) stateOrder_.pop_back();
  states_.clear();
}

}  // namespace ss

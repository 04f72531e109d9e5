/*
 * Connects the attribution interface to the current Runtime's slot: Get and Use hand over a
 * factory for the local implementation in the app's data folder, while Find passes none and
 * creates nothing.
 */
#include "platform/sdk/Attribution.h"

#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/LocalAttribution.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

using Slot = ServiceSlot<Attribution>;

std::unique_ptr<Attribution> MakeDefault() {
  return std::make_unique<LocalAttribution>(Runtime::Get().app().dataPath());
}

}  // namespace

Attribution* Attribution::Find() {
  return Slot::Find();
}

Attribution& Attribution::Get() {
  return Slot::Get(MakeDefault);
}

Attribution& Attribution::Use(std::unique_ptr<Attribution> attribution) {
  return Slot::Use(std::move(attribution), MakeDefault);
}

}  // namespace ss

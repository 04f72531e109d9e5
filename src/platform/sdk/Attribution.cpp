/*
 * Connects the attribution service to its slot: Get and Use hand the slot a factory that builds a
 * LocalAttribution on the running app's data folder, while Find passes no factory and so has
 * nothing to build one with.
 */
#include "platform/sdk/Attribution.h"

#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/LocalAttribution.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

using AttributionSlot = ServiceSlot<Attribution>;

std::unique_ptr<Attribution> MakeDefaultAttribution() {
  return std::make_unique<LocalAttribution>(Runtime::Get().app().dataPath());
}

}  // namespace

Attribution* Attribution::Find() {
  return AttributionSlot::Find();
}

Attribution& Attribution::Get() {
  return AttributionSlot::Get(MakeDefaultAttribution);
}

Attribution& Attribution::Use(std::unique_ptr<Attribution> attribution) {
  return AttributionSlot::Use(std::move(attribution), MakeDefaultAttribution);
}

}  // namespace ss

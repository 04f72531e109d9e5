#include "platform/sdk/Attribution.h"

#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/LocalAttribution.h"

namespace ss {

namespace {

// Nothing to advance: the service answers nothing, so plain facade state will do.
struct AttributionSlot {
  std::unique_ptr<Attribution> attribution;
};

AttributionSlot* FindSlot() {
  Runtime* runtime = Runtime::Current();
  return runtime ? &runtime->State<AttributionSlot>() : nullptr;
}

std::unique_ptr<Attribution> MakeDefault() {
  return std::make_unique<LocalAttribution>(Runtime::Get().app().dataPath());
}

}  // namespace

Attribution* Attribution::Find() {
  AttributionSlot* slot = FindSlot();
  return slot ? slot->attribution.get() : nullptr;
}

Attribution& Attribution::Get() {
  if (Attribution* attribution = Find()) return *attribution;
  return Use(MakeDefault());
}

Attribution& Attribution::Use(std::unique_ptr<Attribution> attribution) {
  if (!attribution) attribution = MakeDefault();
  AttributionSlot& slot = Runtime::Get().State<AttributionSlot>();
  slot.attribution = std::move(attribution);
  return *slot.attribution;
}

}  // namespace ss

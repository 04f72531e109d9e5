/*
 * Forwards three requests from the popups to hooks held per Runtime: each call looks up its hook
 * through Get and either runs it or logs a warning.
 */
#include "rewards/ModeHooks.h"

#include "platform/base/Log.h"
#include "platform/core/Runtime.h"

namespace ss {

namespace {
struct HookSlot {
  bool filled = false;
  ModeHooks hooks;
};
}  // namespace

ModeHooks& ModeHooks::Defaults() {
  static ModeHooks defaults;
  return defaults;
}

ModeHooks& ModeHooks::Get() {
  auto& slot = Runtime::Get().State<HookSlot>();
  // Defaults are copied on a Runtime's first Get, so changes made to them later do not reach it.
  if (!slot.filled) {
    slot.filled = true;
    slot.hooks = Defaults();
  }
  return slot.hooks;
}

void ModeHooks::ResetCampaign() {
  if (auto& hook = Get().resetCampaign)
    hook();
  else
    Log::Warning("No campaign mode to reset the level");
}

void ModeHooks::ResetChallenge(int index) {
  if (auto& hook = Get().resetChallenge)
    hook(index);
  else
    Log::Warning("No challenge mode to reset challenge " + std::to_string(index));
}

void ModeHooks::StartChallenge() {
  if (auto& hook = Get().startChallenge)
    hook();
  else
    Log::Warning("No challenge mode to start");
}

}  // namespace ss

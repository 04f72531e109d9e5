#include "rewards/ModeHooks.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace ss {

ModeHooks& ModeHooks::Get() {
  return Runtime::Get().State<ModeHooks>();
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

/*
 * Polls the profile's gem count in an endless routine rather than waiting for a change, and
 * registers the gem marker type as well.
 */
#include "gameplay/GemIndicator.h"

#include <string>

#include "gameplay/GemBase.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"

namespace ss {

SS_COMPONENT(GemBase);
SS_COMPONENT(GemIndicator);

void GemIndicator::Start() {
  StartRoutine(Refresh());
}

Routine GemIndicator::Refresh() {
  for (;;) {
    if (gemAmount) gemAmount->text = std::to_string(Profile::Gems());
    co_await WaitSeconds{kInterval};
  }
}

}  // namespace ss

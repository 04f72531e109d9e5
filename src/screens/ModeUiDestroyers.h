// Markers on interface elements that belong to one mode only: the element removes itself
// when it wakes in a run of the other mode.
#pragma once

#include "platform/core/Component.h"

namespace ss {

// Shown only in challenges: destroyed in campaign runs.
class InCampaignUiDestroyer : public Component {
 protected:
  void Awake() override;
};

// Shown only in campaign runs: destroyed in challenges.
class InChallengeUiDestroyer : public Component {
 protected:
  void Awake() override;
};

}  // namespace ss

/*
 * Destroys a mode-bound element as it wakes; each class is named after the mode in which it
 * removes itself.
 */
#include "screens/ModeUiDestroyers.h"
#include "platform/core/FieldIO.h"

#include "gameplay/PlayModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(InCampaignUiDestroyer);
SS_COMPONENT(InChallengeUiDestroyer);

void InCampaignUiDestroyer::Awake() {
  // Checked once, so isChallenging must be set before the element wakes.
  if (!PlayModel::level().isChallenging) Destroy(Ref<GameObject>(gameObject()));
}

void InChallengeUiDestroyer::Awake() {
  if (PlayModel::level().isChallenging) Destroy(Ref<GameObject>(gameObject()));
}

}  // namespace ss

/*
 * Lights the marks of the current level group with delayed calls and offers the chest when the
 * group is complete.
 */
#include "screens/UiCampaignLevelRoad.h"
#include "platform/core/FieldIO.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "profile/Profile.h"
#include "screens/MenuPopups.h"

namespace ss {

SS_COMPONENT(UiCampaignLevelRoad);

int UiCampaignLevelRoad::LevelsDone(int profileLevel) {
  // Levels 1, 2, 3 and 4 give 0, 1, 2 and 0. The remainder is negative below level 1, so the next
  // line shifts it up.
  const int done = (profileLevel - 1) % kGroup;
  return done < 0 ? done + kGroup : done;
}

void UiCampaignLevelRoad::Setup(bool openRewardPopUp, float waitForUiShow) {
  const int levelsDone = LevelsDone(Profile::Level());
  for (size_t i = 0; i < doneImages.size(); ++i) {
    Ref<GameObject> image = doneImages[i];
    if (!image) continue;
    image->SetActive(false);
    const int index = static_cast<int>(i);
    // The chest flag is read when the mark is due, so a chest taken meanwhile leaves the marks
    // dark.
    DelayCall(waitForUiShow + index * kStepSeconds, [image, index, levelsDone] {
      if (!image) return;
      // A finished group whose chest waits lights every mark.
      if (index < levelsDone || (levelsDone == 0 && !Profile::CampaignRewardCollected()))
        image->SetActive(true);
    });
  }
  if (openRewardPopUp && levelsDone == 0 && !Profile::CampaignRewardCollected()) {
    Ref<UiCampaignLevelRoad> self(this);
    MenuPopups::OpenCampaignReward([self] {
      // Set before the replay, which would otherwise light the whole group again.
      Profile::SetCampaignRewardCollected(true);
      if (self) self->Setup(false, 1.5f);
    });
  }
}

}  // namespace ss

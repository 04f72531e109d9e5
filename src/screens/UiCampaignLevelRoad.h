// The road to the campaign chest: one mark per level of the current group of three. The marks
// light one after another 0.4 s apart; when a group is complete and its chest not yet taken,
// every mark lights and (if asked) the chest popup opens.
#pragma once

#include <vector>

#include "ui/Base.h"

namespace ss {

class UiCampaignLevelRoad : public Base {
 public:
  static constexpr int kGroup = 3;
  static constexpr float kStepSeconds = 0.4f;

  std::vector<Ref<GameObject>> doneImages;

  void Setup(bool openRewardPopUp, float waitForUiShow);
  // Levels of the current group already won: 0, 1 or 2.
  static int LevelsDone(int profileLevel);

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
    v("doneImages", doneImages);
  }
};

}  // namespace ss

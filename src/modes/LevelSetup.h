// What both modes take from a level asset when a run is set up: the index, the theme it falls
// in, the track and the rival's temper.
#pragma once

#include "config/PimConfig.h"
#include "gameplay/LevelConfig.h"
#include "gameplay/PlayModel.h"

namespace ss {

inline void SetLevelFromAsset(LevelModel& level, int index, const LevelConfig* asset) {
  level.index = index;
  const int perTheme = PimConfig::Gameplay().themes.x;
  level.theme = perTheme > 0 ? index / perTheme : 0;
  level.segments = asset ? &asset->segments : nullptr;
  if (asset) {
    level.rivalWaitChance = asset->rivalWaitChance;
    level.rivalAim = asset->rivalAim;
  }
}

}  // namespace ss

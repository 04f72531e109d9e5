// One level asset: a campaign level in "Game/Levels/", a challenge in "Game/Challenges/".
#pragma once

#include <cstdint>

#include "gameplay/PlayModel.h"

namespace ss {

struct LevelConfig {
  std::int32_t reward = 0;  // gems for winning; only the challenge rules read it
  SegmentPairs segments;    // (segment template in the theme folder, basket template)
  // How patient the rival is: the chance, of 100, that it waits another half second at each
  // of its five draws between throws. Lower throws more often, so the race gets harder.
  std::int32_t rivalWaitChance = 90;
  // How well the rival aims: the chance, of 100, that a throw waits for the best moment of
  // its bounce instead of going at once.
  std::int32_t rivalAim = 0;

  template <class V>
  void Fields(V& v) {
    v("reward", reward);
    v("segments", segments);
    v("rivalWaitChance", rivalWaitChance);
    v("rivalAim", rivalAim);
  }
};

}  // namespace ss

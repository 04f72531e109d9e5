// One level asset: a campaign level in "Game/Levels/", a challenge in "Game/Challenges/".
#pragma once

#include <cstdint>

#include "gameplay/PlayModel.h"

namespace ss {

struct LevelConfig {
  std::int32_t reward = 0;  // gems for winning; only the challenge rules read it
  SegmentPairs segments;    // (segment template in the theme folder, basket template)

  template <class V>
  void Fields(V& v) {
    v("reward", reward);
    v("segments", segments);
  }
};

}  // namespace ss

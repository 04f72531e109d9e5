// The campaign levels and the challenges.
#include <cstdint>
#include <cstdio>

#include "Content.h"

namespace contentgen {

namespace {

struct Draw {
  uint32_t state;
  int operator()(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
};

json Pair(int x, int y) {
  return {{"x", x}, {"y", y}};
}

}  // namespace

void WriteLevels() {
  Draw draw{20261222};
  for (int i = 0; i < 30; ++i) {
    // Three segments at first, one more every third level, ten at most; the early levels are
    // mostly open ground, the later ones mostly obstacles.
    const int count = std::min(3 + i / 3, 10);
    json pairs = json::array();
    for (int k = 0; k < count; ++k) {
      int segment = i < 2 ? 0 : draw(i < 6 ? 2 : 4);
      pairs.push_back(Pair(segment, draw(3)));
    }
    char name[32];
    std::snprintf(name, sizeof name, "%02d_Level", i);
    Save(std::string("Game/Levels/") + name, {{"reward", 0}, {"segments", pairs}});
  }
  for (int i = 0; i < 10; ++i) {
    // Challenges lean on the gap (its death zone) and the glass.
    const int count = 4 + i / 2;
    json pairs = json::array();
    for (int k = 0; k < count; ++k) {
      const int pick = draw(6);
      const int segment = pick < 3 ? 3 : pick < 5 ? 2 : 1;
      pairs.push_back(Pair(segment, draw(3)));
    }
    char name[32];
    std::snprintf(name, sizeof name, "%02d_Challenge", i);
    Save(std::string("Game/Challenges/") + name, {{"reward", 50 + 25 * i}, {"segments", pairs}});
  }
}

}  // namespace contentgen

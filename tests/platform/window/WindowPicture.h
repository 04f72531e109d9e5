// What the window tests read back from a real window: its picture, pixel by pixel.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/base/Math.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define SPRINGSHOT_LSAN 1
#endif

namespace ss::test {

// Mesa unloads its driver at exit and leaves the driver's process-wide allocations behind
// without an owner, which the leak checker reports against an unknown module. What is made
// after this call is not leak-checked; the game's own drawing code is leak-checked headless by
// the frame builder and window system tests.
inline void IgnoreDriverLeaks() {
#ifdef SPRINGSHOT_LSAN
  __lsan_disable();
#endif
}

struct Pixel {
  int r, g, b;
};

class Picture {
 public:
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // (x, y) in screen pixels with the origin at the lower left, like the interface.
  Pixel At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  int Colours(Rect r) const {
    std::set<int> seen;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
        Pixel p = At(x, y);
        seen.insert(p.r << 16 | p.g << 8 | p.b);
      }
    return static_cast<int>(seen.size());
  }
};

inline bool Close(Pixel p, Color c, int tolerance = 12) {
  return std::abs(p.r - static_cast<int>(c.r * 255)) <= tolerance &&
         std::abs(p.g - static_cast<int>(c.g * 255)) <= tolerance &&
         std::abs(p.b - static_cast<int>(c.b * 255)) <= tolerance;
}

}  // namespace ss::test

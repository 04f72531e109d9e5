// Where the window puts the test ad network's full-screen ad, in screen pixels (origin lower
// left): a centred panel, and its close button in the panel's upper-right corner. The drawing
// and the pointer handling both read it, so what the player sees is what the player taps.
#pragma once

#include <algorithm>

#include "platform/base/Math.h"

namespace ss {

struct TestAdLayout {
  Rect panel, close;

  static TestAdLayout For(int width, int height) {
    float w = std::min(width * 0.86f, height * 0.6f), h = std::min(height * 0.62f, w * 1.5f);
    TestAdLayout l;
    l.panel = {(width - w) / 2, (height - h) / 2, w, h};
    float c = std::max(36.0f, w * 0.12f);
    l.close = {l.panel.xMax() - c - w * 0.03f, l.panel.yMax() - c - w * 0.03f, c, c};
    return l;
  }
};

}  // namespace ss

/*
 * Fits the ad panel to the tighter screen side: 1000 x 2000 pixels gives 860 x 1240.
 */
#include "platform/sdk/AdOverlay.h"

#include <algorithm>

namespace ss {

AdOverlay::Layout AdOverlay::LayoutOn(int width, int height) const {
  float w = std::min(width * 0.86f, height * 0.6f), h = std::min(height * 0.62f, w * 1.5f);
  Layout l;
  l.panel = {(width - w) / 2, (height - h) / 2, w, h};
  // Panels narrower than 300 pixels get the 36-pixel minimum.
  float c = std::max(36.0f, w * 0.12f);
  l.close = {l.panel.xMax() - c - w * 0.03f, l.panel.yMax() - c - w * 0.03f, c, c};
  return l;
}

}  // namespace ss

/*
 * Fits a window placement onto one display, and cuts from a window's size the centred part whose
 * shape suits the game.
 */
#include "platform/window/WindowBackend.h"

#include <algorithm>
#include <cmath>

namespace ss {

WindowPlacement ClampToDisplays(WindowPlacement p, const std::vector<DisplayBounds>& displays) {
  if (displays.empty()) return p;
  const DisplayBounds* best = &displays.front();
  // Starting below zero lets the first display win even when nothing overlaps; a tie keeps the
  // earlier one.
  long bestArea = -1;
  for (const DisplayBounds& d : displays) {
    long w = std::min(p.x + p.width, d.x + d.width) - std::max(p.x, d.x);
    long h = std::min(p.y + p.height, d.y + d.height) - std::max(p.y, d.y);
    long area = w > 0 && h > 0 ? w * h : 0;
    if (area > bestArea) bestArea = area, best = &d;
  }
  const DisplayBounds& d = *best;
  // Size comes first because the position limits use it: 540 wide on a 1920 display at 0 allows x
  // up to 1380.
  p.width = std::clamp(p.width, 160, std::max(160, d.width));
  p.height = std::clamp(p.height, 160, std::max(160, d.height));
  p.x = std::clamp(p.x, d.x, std::max(d.x, d.x + d.width - p.width));
  p.y = std::clamp(p.y, d.y, std::max(d.y, d.y + d.height - p.height));
  return p;
}

Rect GameArea(int windowWidth, int windowHeight) {
  const float w = static_cast<float>(std::max(windowWidth, 0));
  const float h = static_cast<float>(std::max(windowHeight, 0));
  if (w <= 0 || h <= 0) return {0, 0, w, h};
  float areaW = w, areaH = h;
  // A 1920 × 1080 window is wider than 3:4, so the part becomes 810 wide, starting at x 555.
  if (w / h > kWidestGameShape) areaW = std::min(w, std::round(h * kWidestGameShape));
  if (w / h < kTallestGameShape) areaH = std::min(h, std::round(w / kTallestGameShape));
  // Whole pixels, so the game's picture is copied into the window without resampling.
  return {std::floor((w - areaW) / 2), std::floor((h - areaH) / 2), areaW, areaH};
}

}  // namespace ss

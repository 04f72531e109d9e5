/*
 * Set turns value / maxValue into a share of initwidth, which is measured once and then kept, so a
 * bar that was already shortened is not taken as the full one.
 */
#include "ui/UIProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/FieldIO.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UIProgressBar);

namespace {
bool NearZero(float x) {
  return std::abs(x) < 1e-6f;
}
}  // namespace

void UIProgressBar::Set(float value, float maxValue) {
  RectTransform& rect = rectTransform();
  if (initwidth <= 0) initwidth = rect.rect().width;
  if (NearZero(maxValue) || NearZero(initwidth)) return;
  if (!std::isfinite(value) || !std::isfinite(maxValue)) {
    Log::Warning("UIProgressBar.Set: not a number (" + std::to_string(value) + " of " +
                 std::to_string(maxValue) + ") on " + name());
    return;
  }
  // With a full width of 200, 30 of 40 gives 150, while 50 of 40 is held at 200.
  float width = std::clamp(initwidth * value / maxValue, 0.0f, initwidth);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
}

}  // namespace ss

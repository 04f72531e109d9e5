/*
 * Computes a clamped fraction and resizes the bar to that share of a full width it measures once
 * and keeps.
 */
#include "ui/UIProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UIProgressBar);

namespace {
bool NearZero(float x) {
  return std::abs(x) < 1e-6f;
}
}  // namespace

std::optional<float> UIProgressBar::Fraction(float value, float maxValue) {
  if (NearZero(maxValue) || !std::isfinite(value) || !std::isfinite(maxValue)) return {};
  // 5 of 4 gives 1, and -1 of 4 gives 0.
  return std::clamp(value / maxValue, 0.0f, 1.0f);
}

void UIProgressBar::Set(float value, float maxValue) {
  RectTransform& rect = rectTransform();
  // Measured before the resize below: a bar 200 wide set to half becomes 100, which must not be
  // taken as full.
  if (initwidth <= 0) initwidth = rect.rect().width;
  // A zero maximum leaves quietly here, so the warning is kept for values that are not finite.
  if (NearZero(maxValue) || NearZero(initwidth)) return;
  const std::optional<float> fraction = Fraction(value, maxValue);
  if (!fraction) {
    Log::Warning("UIProgressBar.Set: not a number (" + std::to_string(value) + " of " +
                 std::to_string(maxValue) + ") on " + name());
    return;
  }
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, initwidth * *fraction);
}

}  // namespace ss

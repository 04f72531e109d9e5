// Immediate layout: sizes from fitters and positions from layout groups, for a rectangle and
// everything below it. Widths are settled first, then heights, because a wrapped text's
// height depends on the width it was given.
#pragma once

namespace ss {

class RectTransform;

struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  // What an element asks of a layout along an axis (0 horizontal, 1 vertical).
  static LayoutSizes Sizes(const RectTransform& rect, int axis);
  // Whether a layout group places this element.
  static bool TakesPartInLayout(const RectTransform& rect);
};

}  // namespace ss

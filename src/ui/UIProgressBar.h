// A bar image whose width shows a fraction. The width it has when first set is taken as the
// full bar, so the authored layout decides how long a full bar is.
#pragma once

#include <optional>

#include "platform/ui/Image.h"

namespace ss {

class UIProgressBar : public Image {
 public:
  float initwidth = 0;  // the full width; 0 until the first Set

  // Shows value out of maxValue, between empty and full. A maximum of 0 changes nothing.
  void Set(float value, float maxValue);
  // How full the bar is for value out of maxValue, 0 to 1; none for a maximum of 0 or a value
  // that is not a number. Markers along the bar place themselves by the same rule.
  static std::optional<float> Fraction(float value, float maxValue);

  template <class V>
  void Fields(V& v) {
    Image::Fields(v);
    v("initwidth", initwidth);
  }
};

}  // namespace ss

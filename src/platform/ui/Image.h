// A picture from a sprite resource, tinted by its colour. A Filled image shows only part of
// the sprite (progress bars, radial timers): fillAmount from 0 to 1 along fillMethod.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace ss {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;  // resource path of the picture; empty draws the plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;

  // fillAmount limited to [0, 1].
  float fill() const { return Clamp01(fillAmount); }

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("fillAmount", fillAmount);
    v("preserveAspect", preserveAspect);
  }
};

}  // namespace ss

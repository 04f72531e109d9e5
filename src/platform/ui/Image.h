// A picture from a sprite resource, tinted by its colour. A Filled image shows only part of
// the sprite (progress bars, radial timers): fillAmount from 0 to 1 along fillMethod. A sprite
// "Icons/NAME" is a cell of the icon atlas. Without a sprite the image is its plain colour,
// with rounded corners of cornerRadius (in its own units, at most half its shorter side) and,
// when shadowSoftness is above 0, a soft drop shadow under it.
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
  float cornerRadius = 0;
  float shadowSoftness = 0;
  Vector2 shadowOffset{0, -10};
  Color shadowColor{0, 0, 0, 0.28f};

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
    v("cornerRadius", cornerRadius);
    v("shadowSoftness", shadowSoftness);
    v("shadowOffset", shadowOffset);
    v("shadowColor", shadowColor);
  }
};

}  // namespace ss

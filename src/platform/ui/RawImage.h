// A texture drawn as it is, through a window of its coordinates (uvRect): video frames and
// pictures that are not sprites.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace ss {

class RawImage : public Graphic {
 public:
  // Resource path of the texture, or the name a video player publishes its frames under.
  std::string texture;
  Rect uvRect{0, 0, 1, 1};

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("texture", texture);
    v("uvRect", uvRect);
  }
};

}  // namespace ss

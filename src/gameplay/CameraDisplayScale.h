// Fits an orthographic camera to the screen: at start its size is scaled by the screen height
// over the height it was designed for.
#pragma once

#include "platform/core/Component.h"

namespace ss {

class CameraDisplayScale : public Component {
 public:
  int defaultHeight = 1920;  // pixels

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("defaultHeight", defaultHeight);
  }

 protected:
  void Start() override;
};

}  // namespace ss

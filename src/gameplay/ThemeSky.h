// The sky of a theme: set on the main camera when the theme's finish segment is built, so the
// menu behind a level and its race show the theme's own colour (the renderer fades it to a haze
// at the horizon).
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class ThemeSky : public Component {
 public:
  Color color{0.33f, 0.67f, 0.98f, 1};

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("color", color);
  }

 protected:
  void Awake() override;
};

}  // namespace ss

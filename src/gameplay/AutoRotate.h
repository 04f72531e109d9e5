// Spins its object every frame by `rotation` degrees per second on each axis, about the
// world axes or its own.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

enum class Space { World = 0, Self = 1 };

class AutoRotate : public Component {
 public:
  Space space = Space::Self;
  Vector3 rotation{0, 0, 0};  // degrees per second

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("space", space);
    v("rotation", rotation);
  }

 protected:
  void Update() override;
};

}  // namespace ss

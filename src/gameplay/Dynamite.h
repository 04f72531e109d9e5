// A dynamite stick: a ball that hits it blows up every block within Gameplay.dynamite of it,
// and the stick itself. Anything else that touches it is ignored.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsEvents.h"

namespace ss {

class Dynamite : public Component, public ICollisionEnterHandler {
 public:
  void OnCollisionEnter(const Collision& collision) override;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
  }
};

}  // namespace ss

// A dynamite stick: a ball that hits it blows up every block within Gameplay.dynamite of it,
// and the stick itself. Anything else that touches it is ignored. `hitPhase` is the moment of
// a bounce (phase in radians from the touch point) from which a racer's throw in the lane
// below hits the stick (0: not given); the player bot aims there while the stick's wall
// stands.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsEvents.h"

namespace ss {

class Dynamite : public Component, public ICollisionEnterHandler {
 public:
  // Nothing to do per frame (it answers calls and hits): a track's many of them take no frame
  // calls.
  bool IsBehaviour() const override { return false; }
  float hitPhase = 0;

  void OnCollisionEnter(const Collision& collision) override;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("hitPhase", hitPhase);
  }

 protected:
  void Awake() override;
};

}  // namespace ss

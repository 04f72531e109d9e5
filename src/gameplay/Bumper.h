// A round bumper on a post, standing in the balls' path: a ball that touches it is mirrored
// off its surface and kicked away from its centre by `kick` (m/s), and the bumper pops (its
// animator's default clip). The ball stays in play, so a throw that banks off the bumper can
// still dunk, though never cleanly. Only balls are kicked; anything else bounces off as off
// any solid. The kick is worked out in the plane of the lane (balls never leave their lane),
// from the ball's speed just before the touch, so the same throw always leaves the same way.
#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/physics/PhysicsEvents.h"

namespace ss {

class Bumper : public Component, public ICollisionEnterHandler {
 public:
  // Nothing to do per frame (it answers hits): a track's many of them take no frame calls.
  bool IsBehaviour() const override { return false; }
  float kick = 4;           // speed added along the surface's outward direction
  Ref<Animation> animator;  // may be empty
  int hits = 0;             // balls kicked so far

  // The velocity a ball touching the bumper at `ballAt` with velocity `incoming` leaves with.
  Vector3 KickedVelocity(Vector3 ballAt, Vector3 incoming) const;

  void OnCollisionEnter(const Collision& collision) override;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("kick", kick);
    v("animator", animator);
  }
};

}  // namespace ss

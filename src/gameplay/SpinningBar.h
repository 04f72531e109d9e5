// A bar turning about its middle in the ball's path: on a bar object (a solid box collider and
// a kinematic Rigidbody) it turns the object about its own forward axis (along the track) at
// `speed` radians per game second, from its template rotation turned by `angle`. The bar lies
// along its local x; its box collider's size (scaled as the object is) gives its length (x),
// width (y) and depth (z).
// A thrown ball that meets it is knocked away, back the way it came and along the bar's
// sweep, and is out of play (it can no longer dunk). `Clears` tells the player bot whether a
// throw made some seconds from now passes the bar.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/physics/PhysicsEvents.h"

namespace ss {

class SpinningBar : public Component, public ICollisionEnterHandler {
 public:
  float speed = 2.4f;  // radians per second; the sign gives the sense of turning
  float angle = 0;     // radians turned from the template rotation, now
  float knock = 6;     // speed at which a knocked ball flies away
  // How far a ball's middle has to stay from the bar to pass it: its radius and a little.
  float clearance = 0.35f;

  // Whether a ball leaving `from` at `velocity` (world), `ahead` seconds from now, passes
  // through the bar's plane clear of the bar.
  bool Clears(Vector3 from, Vector3 velocity, float ahead) const;

  void OnCollisionEnter(const Collision& collision) override;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("speed", speed);
    v("angle", angle);
    v("knock", knock);
    v("clearance", clearance);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Place();
  // The bar's frame without its turn: the template's rotation in the parent.
  Quaternion Base() const;

  Quaternion rest_{1, 0, 0, 0};
  Vector3 half_{0.5f, 0.5f, 0.5f};  // half the collider's size in the world
};

}  // namespace ss

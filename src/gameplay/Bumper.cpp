#include "gameplay/Bumper.h"

#include <cmath>

#include "gameplay/PhysicsLayer.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

SS_COMPONENT(Bumper);

Vector3 Bumper::KickedVelocity(Vector3 ballAt, Vector3 incoming) const {
  // Balls move only up and down and along the track (their x is held), so the surface's
  // outward direction is taken in that plane.
  Vector3 out = ballAt - transform().position();
  out.x = 0;
  const float length = std::sqrt(out.y * out.y + out.z * out.z);
  if (length < 1e-5f)
    out = {0, 1, 0};  // a ball at the very centre goes straight up
  else
    out /= length;
  incoming.x = 0;
  const float approach = incoming.y * out.y + incoming.z * out.z;
  // Mirrored off the surface when it comes at it, then kicked outwards.
  Vector3 leaving = approach < 0 ? incoming - out * (2 * approach) : incoming;
  return leaving + out * kick;
}

void Bumper::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || collision.gameObject->layer() != PhysicsLayer::Ball()) return;
  Ref<Rigidbody> body = collision.rigidbody;
  if (!body) return;
  // This side is the bumper, which stands still: the ball came in at minus the relative speed.
  const Vector3 incoming = -collision.relativeVelocity;
  body->SetVelocity(KickedVelocity(body->transform().position(), incoming));
  ++hits;
  if (animator) animator->Play();
}

}  // namespace ss

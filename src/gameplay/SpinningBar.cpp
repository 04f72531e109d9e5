/*
 * Turns a bar a little each frame, predicts whether a throw will miss it, and knocks away a ball
 * that hits it. Awake stores the unturned rotation and the half size that the rest relies on.
 * Update and Place turn the object by `angle`, and Clears runs that same angle forward in time, so
 * the two have to agree on axis and sense.
 */
#include "gameplay/SpinningBar.h"

#include <cmath>

#include "gameplay/Ball.h"
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace ss {

SS_COMPONENT(SpinningBar);

namespace {
// Points along the ball's passage through the bar's depth that are checked.
constexpr int kSamples = 7;
}  // namespace

void SpinningBar::Awake() {
  rest_ = transform().localRotation();
  if (auto box = GetComponent<BoxCollider>()) {
    half_ = box->size() * 0.5f * transform().lossyScale();
  } else {
    Log::Warning("SpinningBar on " + name() + " has no box collider; it knocks nothing away");
  }
  Place();
}

void SpinningBar::Update() {
  // Wrapping to within half a turn either way keeps the angle small, so float steps stay fine on a
  // long run: 3.2 becomes about -3.083, the same direction.
  angle = std::remainder(angle + speed * Time::deltaTime(), 6.2831853f);
  Place();
}

void SpinningBar::Place() {
  transform().SetLocalRotation(rest_ * glm::angleAxis(angle, Vector3(0, 0, 1)));
}

Quaternion SpinningBar::Base() const {
  const Transform* parent = transform().parent();
  return parent ? parent->rotation() * rest_ : rest_;
}

bool SpinningBar::Clears(Vector3 from, Vector3 velocity, float ahead) const {
  const Quaternion base = Base();
  const Vector3 forward = base * Vector3(0, 0, 1), right = base * Vector3(1, 0, 0),
                up = base * Vector3(0, 1, 0);
  const Vector3 hub = transform().position();
  const float along = glm::dot(velocity, forward);
  if (std::abs(along) < 1e-4f) return true;
  // When the ball's middle is level with the bar's plane, and how long it is within reach of
  // the bar's depth either side of it.
  const float cross = glm::dot(hub - from, forward) / along;
  const float within = (half_.z + clearance) / std::abs(along);
  if (cross + within < 0) return true;
  const Vector3 gravity = Physics::gravity();
  for (int i = 0; i < kSamples; ++i) {
    // With `cross` 1 and `within` 0.15 the samples run from 0.85 to 1.15 in steps of 0.05. Times
    // before the throw are raised to 0.
    const float t = std::max(0.0f, cross - within + 2 * within * i / (kSamples - 1));
    const Vector3 ball = from + velocity * t + gravity * (0.5f * t * t);
    const Vector3 r = ball - hub;
    const float x = glm::dot(r, right), y = glm::dot(r, up);
    const float turned = angle + speed * (ahead + t);
    // Turns the offset back by the bar's angle, into the bar's own length and width. After a
    // quarter turn, a ball 1 above the hub is 1 lengthwise and 0 crosswise.
    const float c = std::cos(turned), s = std::sin(turned);
    const float lengthwise = std::abs(c * x + s * y), crosswise = std::abs(-s * x + c * y);
    if (lengthwise < half_.x + clearance && crosswise < half_.y + clearance) return false;
  }
  return true;
}

void SpinningBar::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  Ref<Ball> ball = collision.gameObject->GetComponent<Ball>();
  if (!ball) return;
  // Away along the bar's sweep at the ball, and back towards the thrower.
  const Quaternion base = Base();
  const Vector3 forward = base * Vector3(0, 0, 1);
  const Vector3 r = collision.gameObject->transform().position() - transform().position();
  // For positive turning the cross product points the way the bar moves at the ball: with forward
  // along z, a ball on the +x side is swept towards +y.
  Vector3 sweep = glm::cross(forward, r - forward * glm::dot(r, forward));
  if (speed < 0) sweep = -sweep;
  const float length = glm::length(sweep);
  // A ball on the axis has no sweep direction, and dividing by its zero length would give no
  // usable vector.
  sweep = length > 1e-4f ? sweep / length : Vector3(0, 1, 0);
  // Two unit vectors at right angles differ by a vector of length √2, so the division brings the
  // result to length `knock`.
  ball->KnockAway((sweep - forward) * (knock / std::sqrt(2.0f)));
}

}  // namespace ss

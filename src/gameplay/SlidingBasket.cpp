/*
 * Moves its object along its parent's x on a sine of its own clock, and uses the same sine to say
 * where the baskets will be later. Awake has to run first, since it takes the centre of the slide.
 * After that Update advances the clock and places the object, while Gap and Catches only read that
 * state.
 */
#include "gameplay/SlidingBasket.h"

#include <cmath>
#include <limits>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(SlidingBasket);

namespace {
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void SlidingBasket::Awake() {
  origin_ = transform().localPosition();
  if (period <= 0) {
    Log::Warning("SlidingBasket on " + name() + " has no period; its baskets stay in place");
    // With no amplitude the sine no longer matters; the period of 1 only keeps the division in
    // OffsetAt defined.
    amplitude = 0;
    period = 1;
  }
  Place();
}

float SlidingBasket::OffsetAt(float ahead) const {
  return amplitude * std::sin(kTwoPi * (clock_ + ahead) / period + phase);
}

float SlidingBasket::Gap(Vector3 point, float ahead) const {
  const Transform* frame = transform().parent();
  const float x = frame ? frame->InverseTransformPoint(point).x : point.x;
  const float centre = origin_.x + OffsetAt(ahead);
  float nearest = std::numeric_limits<float>::max();
  for (const Transform* basket : transform().children())
    nearest = std::min(nearest, std::abs(x - (centre + basket->localPosition().x)));
  return nearest;
}

bool SlidingBasket::Catches(Vector3 from, Vector3 velocity, float ahead) const {
  const Transform* frame = transform().parent();
  const float along = frame ? (glm::inverse(frame->rotation()) * velocity).z : velocity.z;
  const float start = frame ? frame->InverseTransformPoint(from).z : from.z;
  if (along <= 0) return false;
  // In the parent's frame, from z 2 at 8 a second to baskets at z 10 takes 1 second, so with
  // `ahead` 0.5 the gap is measured 1.5 seconds from now.
  const float flight = (origin_.z - start) / along;
  return flight >= 0 && Gap(from, ahead + flight) < reach;
}

void SlidingBasket::Update() {
  clock_ += Time::deltaTime();
  Place();
}

void SlidingBasket::Place() {
  transform().SetLocalPosition(origin_ + Vector3(OffsetAt(0), 0, 0));
}

}  // namespace ss

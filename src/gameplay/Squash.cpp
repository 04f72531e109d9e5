#include "gameplay/Squash.h"

#include <cmath>
#include <numbers>

#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Squash);

void Squash::Play() {
  if (!hasRest_) {
    rest_ = transform().localScale();
    hasRest_ = true;
  }
  playing_ = true;
  time_ = 0;
  Apply(VerticalAt(0));
}

float Squash::VerticalAt(float seconds) const {
  if (duration <= 0 || seconds >= duration) return 1;
  // A damped swing: one and a half wobbles, fading linearly to nothing.
  const float t = seconds / duration;
  return 1 - amount * (1 - t) * std::cos(3 * std::numbers::pi_v<float> * t);
}

void Squash::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  if (time_ >= duration) {
    playing_ = false;
    transform().SetLocalScale(rest_);
    return;
  }
  Apply(VerticalAt(time_));
}

void Squash::Apply(float vertical) {
  // The width moves the other way, so the volume looks kept.
  const float wide = 1 / std::sqrt(vertical);
  transform().SetLocalScale({rest_.x * wide, rest_.y * vertical, rest_.z * wide});
}

}  // namespace ss

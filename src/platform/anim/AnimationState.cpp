/*
 * Converts between seconds and fractions of the clip's length, without wrapping either.
 */
#include "platform/anim/AnimationState.h"

namespace ss {

float AnimationState::normalizedTime() const {
  float l = length();
  return l > 0 ? time / l : 0;
}

void AnimationState::SetNormalizedTime(float t) {
  time = t * length();
}

}  // namespace ss

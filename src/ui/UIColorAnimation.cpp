/*
 * Start and Update both pass frame time to Step, which moves time according to the wrap mode,
 * samples the gradient at time / length and writes the chosen channels to the graphic. Awake
 * prepares for this by finding the graphic and choosing the starting time.
 */
#include "ui/UIColorAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace ss {

SS_COMPONENT(UIColorAnimation);

void UIColorAnimation::Awake() {
  if (!graphic) graphic = GetComponent<Graphic>();
  if (randomTime) time = Random::Range(0.0f, std::max(0.0f, length));
}

void UIColorAnimation::Start() {
  Step(Time::deltaTime());
}

void UIColorAnimation::Update() {
  Step(Time::deltaTime());
}

void UIColorAnimation::Step(float dt) {
  // Written as a negated test so that a NaN length is caught too; length <= 0 would let it through
  // to the division below.
  if (!graphic || !(length > 0) || !std::isfinite(length)) {
    if (!warned_) {
      warned_ = true;
      Log::Warning(graphic ? "UIColorAnimation length must be above 0, it does nothing: " +
                                 gameObject().name()
                           : "UIColorAnimation has no graphic to colour: " + gameObject().name());
    }
    return;
  }
  if (!std::isfinite(dt)) dt = 0;
  if (!std::isfinite(time)) time = 0;
  switch (wrapMode) {
    case WrapMode::Once:
      // Once time has reached length it stays there, even if speed later turns negative.
      if (time < length) time = std::clamp(time + speed * dt, 0.0f, length);
      break;
    case WrapMode::Loop:
      time += speed * dt;
      // The overshoot is dropped: with length 1, 0.98 + 0.05 restarts at 0, not at 0.03.
      if (time > length) time = 0;
      break;
    case WrapMode::PingPong:
      time = std::clamp(time + timeAdvance * speed * dt, 0.0f, length);
      // Turn only at the end it was heading for, so a frame without time does not flip it.
      if ((timeAdvance * speed < 0 && time <= 0) || (timeAdvance * speed > 0 && time >= length))
        timeAdvance = -timeAdvance;
      break;
  }
  Color c = gradient.Evaluate(time / length);
  Color& target = graphic->color;
  switch (copyMode) {
    case CopyMode::All:
      target = c;
      break;
    case CopyMode::RGB:
      target = Color(c.r, c.g, c.b, target.a);
      break;
    case CopyMode::A:
      target.a = c.a;
      break;
  }
}

}  // namespace ss

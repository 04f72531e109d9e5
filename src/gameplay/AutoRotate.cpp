/*
 * Scales the rate by the frame time, then multiplies the turn on the right for own axes or on the
 * left for world axes.
 */
#include "gameplay/AutoRotate.h"

#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(AutoRotate);

void AutoRotate::Update() {
  const Quaternion turn = EulerDegrees(rotation * Time::deltaTime());
  Transform& t = transform();
  if (space == Space::Self)
    t.SetLocalRotation(t.localRotation() * turn);
  else
    t.SetRotation(turn * t.rotation());
}

}  // namespace ss

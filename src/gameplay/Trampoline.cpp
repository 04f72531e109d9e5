/*
 * Starts the lane's bounce animation on request; without an animator nothing happens.
 */
#include "gameplay/Trampoline.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Trampoline);

void Trampoline::PlayAnimation() {
  if (animator) animator->Play();
}

}  // namespace ss

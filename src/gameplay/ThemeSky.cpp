/*
 * Copies the theme's colour to the main camera on waking, if there is one.
 */
#include "gameplay/ThemeSky.h"

#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(ThemeSky);

void ThemeSky::Awake() {
  if (Ref<Camera> camera = Camera::main()) camera->backgroundColor = color;
}

}  // namespace ss

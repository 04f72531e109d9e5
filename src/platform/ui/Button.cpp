/*
 * Passes a pointer click on to onClick, unless the button is inactive, disabled or not
 * interactable.
 */
#include "platform/ui/Button.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace ss {

SS_COMPONENT(Button);

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace ss

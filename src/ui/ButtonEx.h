// Button helpers. Each returns the button it was given, so calls chain.
#pragma once

#include <string>

#include "platform/ui/Button.h"

namespace ss::ButtonEx {

// Sets the button's interactable flag; a canvas group on the button takes the alpha of the
// button's normal colour (interactable) or disabled colour (not), so the whole button fades.
Ref<Button> SetInteractable(const Ref<Button>& button, bool interactable);

// Shows the text on the button's own text element or, when it has none, on the first text
// element below it that is not switched off.
Ref<Button> SetText(const Ref<Button>& button, const std::string& text);

}  // namespace ss::ButtonEx

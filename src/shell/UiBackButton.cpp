/*
 * On Start, links the button on this object to the nearest GameState found from its parents, so a
 * tap runs that state's Back().
 */
#include "shell/UiBackButton.h"

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "shell/GameState.h"

namespace ss {

SS_COMPONENT(UiBackButton);

void UiBackButton::Start() {
  auto button = GetComponent<Button>();
  Ref<GameState> state = gameObject().GetComponentInParent<GameState>();
  if (!button || !state) {
    Log::Warning("UiBackButton on " + name() + " has no button or no screen above it");
    return;
  }
  button->onClick.AddListener([state] {
    // Tested again at tap time, because the state may be gone by then.
    if (state) state->Back();
  });
}

}  // namespace ss

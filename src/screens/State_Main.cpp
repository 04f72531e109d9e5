#include "screens/State_Main.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "shell/Game.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(State_Main);
// The state the game opens after start-up.
[[maybe_unused]] static const bool kFirstState =
    (Game::FirstState() = StateClass::Of<State_Main>(), true);

void State_Main::Start() {
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

}  // namespace ss

#include "screens/State_Main.h"

#include "platform/core/TypeRegistry.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(State_Main);

void State_Main::Start() {
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

}  // namespace ss

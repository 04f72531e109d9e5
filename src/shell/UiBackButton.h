// A button that does what the back key does for the screen or popup it sits in: a tap calls
// that state's Back(), so a frame's close button can never answer differently from the key.
#pragma once

#include "platform/core/Component.h"

namespace ss {

class UiBackButton : public Component {
 protected:
  void Start() override;
};

}  // namespace ss

// Shows the profile's gem count in a text element, from its first frame on and then every
// 0.1 seconds of game time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ss {

class Text;

class GemIndicator : public Component {
 public:
  static constexpr float kInterval = 0.1f;

  Ref<Text> gemAmount;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("gemAmount", gemAmount);
  }

 protected:
  void Start() override;

 private:
  Routine Refresh();
};

}  // namespace ss

// Shows the profile's gem count in a text element. It reads the count from its first frame on
// and then every 0.1 seconds of game time; the first reading shows at once, and a later change
// counts up (or down) from the number shown to the new balance over kCountSeconds, quickly at
// first and easing into the new number, so an earned prize is seen arriving.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ss {

class Text;

class GemIndicator : public Component {
 public:
  static constexpr float kInterval = 0.1f;
  static constexpr float kCountSeconds = 0.6f;

  Ref<Text> gemAmount;

  int Shown() const { return shown_; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("gemAmount", gemAmount);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  Routine Refresh();
  void Write();

  bool read_ = false;  // the first reading was shown
  bool counting_ = false;
  int shown_ = 0;
  int from_ = 0;
  int target_ = 0;
  float countAge_ = 0;
};

}  // namespace ss

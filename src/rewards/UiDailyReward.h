// The daily-reward button of the main menu. While the countdown runs it shows the time left
// (refreshed once a second); once it has run out it reads "DAILY\nREWARD" and pulses, and a
// press opens today's reward and starts the next countdown. An early press only says
// "Not ready yet!". The countdown is a persisted timer, so it runs on while the app is closed.
#pragma once

#include <cstdint>

#include "ui/Base.h"

namespace ss {

class Button;
class SimpleAnimation;
class Text;

class UiDailyReward : public Base {
 public:
  static constexpr const char* kReadyText = "DAILY\nREWARD";
  static constexpr const char* kNotReadyText = "Not ready yet!";

  Ref<Button> button;
  Ref<Text> label;
  Ref<SimpleAnimation> animator;  // may be unassigned; clip id 0 is the attention pulse

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
    v("button", button);
    v("label", label);
    v("animator", animator);
  }

 protected:
  void Start() override;

 private:
  Routine Refresh();
  void Refresh(int remain);
  void OnClick();

  // Read once when the view starts: a remote change applies to the next start.
  std::int32_t interval_ = 86400;
  std::int32_t timerId_ = 1;
};

}  // namespace ss

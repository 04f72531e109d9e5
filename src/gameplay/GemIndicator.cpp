/*
 * Polls the profile's gem count in a routine and animates the number between readings. Refresh
 * sets the target and starts a count, Update moves shown_ towards it, and Write puts shown_ in the
 * text.
 */
#include "gameplay/GemIndicator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/GemBase.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"

namespace ss {

SS_COMPONENT(GemBase);
SS_COMPONENT(GemIndicator);

void GemIndicator::Start() {
  StartRoutine(Refresh());
}

Routine GemIndicator::Refresh() {
  for (;;) {
    const int gems = Profile::Gems();
    if (!read_) {
      read_ = true;
      shown_ = target_ = gems;
      Write();
    } else if (gems != target_) {
      // A change during a running count starts again from the number on screen, so the display
      // never jumps.
      from_ = shown_;
      target_ = gems;
      countAge_ = 0;
      counting_ = true;
    }
    co_await WaitSeconds{kInterval};
  }
}

void GemIndicator::Update() {
  if (!counting_) return;
  countAge_ += Time::deltaTime();
  const float k = std::clamp(countAge_ / kCountSeconds, 0.0f, 1.0f);
  const float eased = 1 - (1 - k) * (1 - k);
  // From 10 to 20 at half time, eased is 0.75 and 7.5 rounds to 8, so 18 is shown.
  shown_ = from_ + static_cast<int>(std::lround(static_cast<float>(target_ - from_) * eased));
  if (k >= 1) {
    shown_ = target_;
    counting_ = false;
  }
  Write();
}

void GemIndicator::Write() {
  if (gemAmount) gemAmount->text = std::to_string(shown_);
}

}  // namespace ss

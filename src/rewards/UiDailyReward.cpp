/*
 * Drives the daily reward button from an online timer. A coroutine updates the label and animation
 * once a second, while OnClick asks the timer for itself and either shows a message or restarts
 * the timer and opens the reward popup.
 */
#include "rewards/UiDailyReward.h"
#include "platform/core/FieldIO.h"

#include "config/PimConfig.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/Popup_Reward.h"
#include "services/OnlineTimer.h"
#include "shell/GameManager.h"
#include "shell/PopupConfirm.h"
#include "ui/SimpleAnimation.h"
#include "ui/Utilities.h"

namespace ss {

SS_COMPONENT(UiDailyReward);

void UiDailyReward::Start() {
  const auto& config = PimConfig::DailyReward();
  // The timer's id and interval must be stored before Refresh starts, since it uses them on its
  // first pass.
  interval_ = config.interval;
  timerId_ = config.timerId;
  Ref<UiDailyReward> self(this);
  if (button)
    button->onClick.AddListener([self] {
      if (self) self->OnClick();
    });
  StartRoutine(Refresh());
}

Routine UiDailyReward::Refresh() {
  for (;;) {
    Refresh(Online::Timer::GetRemainSeconds(timerId_, static_cast<float>(interval_)));
    co_await WaitSeconds{1};
  }
}

void UiDailyReward::Refresh(int remain) {
  if (remain <= 0) {
    if (label) label->text = kReadyText;
    if (animator) animator->PlayById(0, true);
  } else {
    if (label) label->text = Utilities::TimeToString(remain, 0);
    if (animator) animator->Stop();
  }
}

void UiDailyReward::OnClick() {
  // Asked again here because the label may be up to a second old.
  if (Online::Timer::GetRemainSeconds(timerId_, static_cast<float>(interval_)) > 0) {
    if (auto message = GameManager::Game()->OpenPopup<Popup_Confirm>())
      message->Setup(kNotReadyText, true, false);
    return;
  }
  if (button) button->SetInteractable(false);
  // Restarted before the popup opens, so the next wait counts from the press and not from the
  // claim.
  Online::Timer::Set(timerId_, static_cast<float>(interval_), 0);
  if (auto popup = GameManager::Game()->OpenPopup<Popup_Reward>()) popup->SetDailyReward();
  // Two quick presses must not open two rewards.
  Ref<UiDailyReward> self(this);
  DelayCall(1, [self] {
    if (self && self->button) self->button->SetInteractable(true);
  });
}

}  // namespace ss

/*
 * Opens each popup through the game manager and hands the caller's callback on to it, so the popup
 * then owes the answer. A callback is moved only once its popup is open. On failure the pause and
 * the last chance therefore still hold theirs and call it with false, while the chest's is dropped
 * uncalled.
 */
#include "screens/MenuPopups.h"

#include "platform/base/Log.h"
#include "rewards/Popup_Lucky_Spin.h"
#include "rewards/Popup_Reward.h"
#include "screens/Popup_Challenge.h"
#include "screens/Popup_Challenge_Prelose.h"
#include "screens/Popup_Pause.h"
#include "screens/Popup_Settings.h"
#include "screens/Rateus.h"
#include "shell/GameManager.h"

namespace ss {

// No set-up call follows, because the settings popup wires itself in its Start.
void MenuPopups::OpenSettings() {
  if (!GameManager::Game()->OpenPopup<Popup_Settings>())
    Log::Error("Popup_Settings could not be opened");
}

void MenuPopups::OpenChallenge() {
  auto popup = GameManager::Game()->OpenPopup<Popup_Challenge>();
  if (popup)
    popup->Setup();
  else
    Log::Error("Popup_Challenge could not be opened");
}

void MenuPopups::OpenLuckySpin() {
  auto popup = GameManager::Game()->OpenPopup<Popup_Lucky_Spin>();
  if (popup)
    popup->Setup();
  else
    Log::Error("Popup_Lucky_Spin could not be opened");
}

void MenuPopups::OpenCampaignReward(std::function<void()> onTaken) {
  auto popup = GameManager::Game()->OpenPopup<Popup_Reward>();
  if (popup) {
    popup->SetCampaignReward(std::move(onTaken));
    return;
  }
  // The chest is not marked as taken: the next visit to the menu offers it again.
  Log::Error("Popup_Reward could not be opened");
}

void MenuPopups::OpenPause(std::function<void(bool)> onClose) {
  auto popup = GameManager::Game()->OpenPopup<Popup_Pause>();
  if (popup) {
    popup->Setup(std::move(onClose));
    return;
  }
  Log::Error("Popup_Pause could not be opened");
  if (onClose) onClose(false);  // never leave time frozen
}

void MenuPopups::OpenPrelose(std::function<void(bool)> onAnswer) {
  auto popup = GameManager::Game()->OpenPopup<Popup_Challenge_Prelose>();
  if (popup) {
    popup->Setup(std::move(onAnswer));
    return;
  }
  Log::Error("Popup_Challenge_Prelose could not be opened");
  // Same answer as no-thanks. The callback was not moved on this path, so it can still be called.
  if (onAnswer) onAnswer(false);
}

}  // namespace ss

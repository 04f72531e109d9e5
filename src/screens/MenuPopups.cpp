#include "screens/MenuPopups.h"

#include "platform/core/Log.h"
#include "screens/UiPopupPlaceholder.h"
#include "shell/GameManager.h"

namespace ss {

namespace {

// A popup under a template name whose live component is the plain popup.
Ref<UiPopupPlaceholder> Open(const char* name, std::function<void(bool)> onAnswer) {
  StateClass cls{typeid(UiPopupPlaceholder), name, [](const Component& c) {
                   return dynamic_cast<const UiPopupPlaceholder*>(&c) != nullptr;
                 }};
  auto popup = GameManager::Game()->OpenPopup(cls).As<UiPopupPlaceholder>();
  if (popup) popup->Setup(std::move(onAnswer));
  return popup;
}

}  // namespace

void MenuPopups::OpenSettings() {
  Open("Popup_Settings", {});
}

void MenuPopups::OpenChallenge() {
  Open("Popup_Challenge", {});
}

void MenuPopups::OpenLuckySpin() {
  Open("Popup_Lucky_Spin", {});
}

void MenuPopups::OpenCampaignReward(std::function<void()> onTaken) {
  Open("Popup_Reward", [onTaken](bool) {
    if (onTaken) onTaken();
  });
}

void MenuPopups::OpenPause(std::function<void(bool)> onClose) {
  if (!Open("Popup_Pause", onClose) && onClose) onClose(false);  // never leave time frozen
}

void MenuPopups::OpenPrelose(std::function<void(bool)> onAnswer) {
  if (!Open("Popup_Challenge_Prelose", onAnswer) && onAnswer) onAnswer(false);
}

void MenuPopups::CheckJoy(std::function<void()> nextTask) {
  if (nextTask) nextTask();
}

}  // namespace ss

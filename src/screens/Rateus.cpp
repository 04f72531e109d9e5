/*
 * Stores the rating state and decides whether to ask again. CheckJoy gives nextTask to the popup
 * or runs it itself, so the caller continues on both paths.
 */
#include "screens/Rateus.h"

#include "config/PimConfig.h"
#include "platform/prefs/Prefs.h"
#include "profile/Profile.h"
#include "screens/Popup_Rateus.h"
#include "shell/GameManager.h"

namespace ss {

int Rateus::Current() {
  return PlayerPrefs::GetInt(kCurrentKey, 0);
}

void Rateus::SetCurrent(int value) {
  PlayerPrefs::SetInt(kCurrentKey, value);
}

int Rateus::Level() {
  return PlayerPrefs::GetInt(kLevelKey, PimConfig::Socials().rateUsLevel);
}

void Rateus::CheckJoy(std::function<void()> nextTask) {
  if (Profile::Level() >= Level() && Current() <= 1) {
    // Stored before the popup opens: from level 5 the next request moves to 10, then 20.
    PlayerPrefs::SetInt(kLevelKey, Level() * 2);
    SetCurrent(0);
    if (auto popup = GameManager::Game()->OpenPopup<Popup_Rateus>()) {
      popup->Setup(std::move(nextTask));
      return;
    }
  }
  // Also when the popup's template is missing: the menu must go on.
  if (nextTask) nextTask();
}

}  // namespace ss

// The popups the menus and the run open (each from its template Menus/<class name>), set up
// for the caller. A popup that cannot be opened is logged; the pause and the last chance then
// answer at once with the plain answer (resume, give up), so a run never waits on a popup that
// is not there, and a chest that could not be shown stays untaken.
#pragma once

#include <functional>

namespace ss {

struct MenuPopups {
  static void OpenSettings();                                            // Popup_Settings
  static void OpenChallenge();                                           // Popup_Challenge
  static void OpenLuckySpin();                                           // Popup_Lucky_Spin
  static void OpenCampaignReward(std::function<void()> onTaken);         // Popup_Reward, the chest
  static void OpenPause(std::function<void(bool goHome)> onClose);       // Popup_Pause
  static void OpenPrelose(std::function<void(bool keepMove)> onAnswer);  // Popup_Challenge_Prelose
};

}  // namespace ss

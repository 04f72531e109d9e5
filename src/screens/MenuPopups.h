// The popups the menus and the run open, each by its template name (Menus/<name>). The
// reward, challenge, lucky-spin, settings, pause, last-chance and rate-us screens open here,
// so their call sites stay the same whichever popup class a template carries.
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
  // Runs nextTask once the rate-us question (when due) is answered.
  static void CheckJoy(std::function<void()> nextTask);
};

}  // namespace ss

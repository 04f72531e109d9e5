// Opens one of the game's popups by its class name with a plain set-up, for scripted runs and
// tests that reach a popup without playing up to it. Callbacks that a screen would receive
// log what they were told ("Popup_Pause closed: home").
//   Popup_Reward [campaign|daily]   the campaign chest (default) or today's daily reward
//   Popup_Lucky_Spin, Popup_Challenge, Popup_Challenge_Prelose, Popup_Settings, Popup_Pause,
//   Popup_Rateus, Popup_AgeRestriction
#pragma once

#include <string>

namespace ss {

struct PopupScripts {
  // False (logged) for an unknown name or a popup whose template is missing.
  static bool Open(const std::string& name, const std::string& argument = "");
};

}  // namespace ss

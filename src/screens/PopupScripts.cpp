/*
 * Compares the name with a fixed chain of popup names, opens the match and sets it up with
 * callbacks that log in place of a screen's. Each matching branch returns, so the last error is
 * reached only by a name that matched none. The argument is read for Popup_Reward alone. True
 * means opened and set up, not yet answered or closed.
 */
#include "screens/PopupScripts.h"

#include "platform/base/Log.h"
#include "rewards/Popup_Lucky_Spin.h"
#include "rewards/Popup_Reward.h"
#include "screens/Popup_AgeRestriction.h"
#include "screens/Popup_Challenge.h"
#include "screens/Popup_Challenge_Prelose.h"
#include "screens/Popup_Pause.h"
#include "screens/Popup_Rateus.h"
#include "screens/Popup_Settings.h"
#include "shell/GameManager.h"

namespace ss {

bool PopupScripts::Open(const std::string& name, const std::string& argument) {
  auto game = GameManager::Game();
  // Logs a failure and passes the outcome through, so a branch can return it directly.
  auto opened = [&](bool ok) {
    if (!ok) Log::Error("Popup " + name + " could not be opened");
    return ok;
  };
  if (name == "Popup_Reward") {
    auto popup = game->OpenPopup<Popup_Reward>();
    if (!popup) return opened(false);
    if (argument == "daily") {
      popup->SetDailyReward();
    } else if (argument.empty() || argument == "campaign") {
      popup->SetCampaignReward([] { Log::Info("Popup_Reward closed: campaign chest"); });
    } else {
      Log::Error("Popup_Reward takes campaign or daily, not " + argument);
      // The popup is already open when its argument turns out to be wrong, so it has to be closed
      // again. "weekly", for example, is logged, closes the popup and gives false.
      game->ClosePopup(popup.As<GameState>());
      return false;
    }
    return true;
  }
  if (name == "Popup_Lucky_Spin") {
    auto popup = game->OpenPopup<Popup_Lucky_Spin>();
    // The && skips Setup when nothing opened, and an empty reference returned by Setup counts as a
    // failure too.
    return opened(popup && popup->Setup());
  }
  if (name == "Popup_Challenge") {
    auto popup = game->OpenPopup<Popup_Challenge>();
    return opened(popup && popup->Setup());
  }
  if (name == "Popup_Challenge_Prelose") {
    auto popup = game->OpenPopup<Popup_Challenge_Prelose>();
    return opened(popup && popup->Setup([](bool keepmove) {
      Log::Info(std::string("Popup_Challenge_Prelose closed: ") +
                (keepmove ? "keep moving" : "give up"));
    }));
  }
  if (name == "Popup_Settings") return opened(static_cast<bool>(game->OpenPopup<Popup_Settings>()));
  if (name == "Popup_Pause") {
    auto popup = game->OpenPopup<Popup_Pause>();
    return opened(popup && popup->Setup([](bool goHome) {
      Log::Info(std::string("Popup_Pause closed: ") + (goHome ? "home" : "resume"));
    }));
  }
  if (name == "Popup_Rateus") {
    auto popup = game->OpenPopup<Popup_Rateus>();
    return opened(popup && popup->Setup([] { Log::Info("Popup_Rateus closed"); }));
  }
  if (name == "Popup_AgeRestriction") {
    auto popup = game->OpenPopup<Popup_AgeRestriction>();
    return opened(popup && popup->Setup());
  }
  Log::Error("No popup called " + name);
  return false;
}

}  // namespace ss

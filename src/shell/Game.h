// The game's own manager: the one game object of the start-up scene.
//
// At the end of the start-up actions it sets up the publisher services: the ad manager and
// its reports to analytics and attribution, local notifications with the daily-reward
// reminder, the remote A/B values (now and whenever fresh ones arrive), and a first session
// on the player's first launch. Then it reports the network state, signs in to the game
// services, replaces the local profile by its cloud copy, hides the loading popup and opens
// the first screen. The profile goes to the cloud whenever the app is paused or quits.
#pragma once

#include "advertising/PimAd.h"
#include "shell/GameManager.h"
#include "shell/PimGame.h"

namespace ss {

class Game : public PimGame {
 public:
  // The scene's Game, found and cached on first use; made when the scene has none.
  static Ref<Game> Instance();
  // The state opened once start-up is done. The screens come after the shell, so the main
  // state puts itself here when its type registers; nothing is opened while it is empty.
  static StateClass& FirstState();

  void OnFirstSession() override;
  void OnRemoteConfigRecieved() override;

  // Whether an ad of this place may open now: rewarded always, the others from the
  // configured level on.
  static bool MayOpen(const PimAd::AdPlace& place);
  // The daily-reward reminder is scheduled only with a real interval and reminder text.
  static bool WantsDailyReminder();
  // Schedules the daily-reward reminder when its timer has more than 10 s left.
  static void ScheduleDailyReminder();

 protected:
  Routine StartUp() override;
  void SetupServices() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void ConnectAdReports();
};

}  // namespace ss

/*
 * Runs the main menu. Start launches Run, which fills in the level, wires the buttons, sets the
 * locks and, after a delay, lets the rating check decide when the interface appears. Clicks lead
 * to the campaign, a popup or the social page, and the lucky and social ones also change the
 * profile and save it.
 */
#include "screens/State_Main.h"

#include "advertising/PimAd.h"
#include "config/PimConfig.h"
#include "modes/CampainLogic.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "profile/Profile.h"
#include "screens/MenuPopups.h"
#include "screens/Rateus.h"
#include "screens/StudioLinks.h"
#include "shell/Game.h"
#include "shell/GameManager.h"
#include "shell/PopupConfirm.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(State_Main);
// The state the game opens after start-up.
[[maybe_unused]] static const bool kFirstState =
    (Game::FirstState() = StateClass::Of<State_Main>(), true);

namespace {
// Shared by the lock picture and the click, so the two go by the same rule.
bool ChallengeOpen() {
  return PimConfig::ABTest::CanShowChallange(Profile::Level());
}
bool LuckyOpen() {
  return PimConfig::ABTest::CanShowLucky(Profile::Level(), Profile::LuckyLevel());
}
}  // namespace

void State_Main::Start() {
  StartRoutine(Run());
}

Routine State_Main::Run() {
  Log::Info("Main menu at level " + std::to_string(Profile::Level()));
  if (LevelNumber) LevelNumber->text = "LEVEL " + std::to_string(Profile::Level());
  Ref<State_Main> self(this);
  if (settingsButton) settingsButton->onClick.AddListener([] { MenuPopups::OpenSettings(); });
  if (startButton) startButton->onClick.AddListener([] { CampainLogic::StartGame(); });
  if (challengeButton)
    challengeButton->onClick.AddListener([self] {
      if (self) self->OnChallengeClick();
    });
  if (luckyButton)
    luckyButton->onClick.AddListener([self] {
      if (self) self->OnLuckyClick();
    });
  if (instaButton) {
    instaButton->onClick.AddListener([self] {
      if (self) self->OnInstaClick();
    });
    // The social reward was already taken, so the button is not offered again.
    if (Profile::Insta()) instaButton->gameObject().SetActive(false);
  }
  RefreshLocks();
  if (campaignLevelRoad) campaignLevelRoad->Setup(true, kRoadDelay);
  CampainLogic::ResetGame();
  co_await WaitSeconds{kShowDelay};
  // The callback may run much later, when a rating popup closes, so it checks that the menu still
  // exists before showing it.
  Rateus::CheckJoy([self] {
    if (self) UiShowHide::ShowAll(Ref<GameObject>(self->gameObject()));
  });
  // Does not wait for the rating: CheckJoy returns as soon as its popup is open.
  PimAd::Show(PimConfig::AdPlaces().banner);
}

void State_Main::RefreshLocks() {
  if (challengeButtonLocked) challengeButtonLocked->SetActive(!ChallengeOpen());
  if (luckyButtonLocked) luckyButtonLocked->SetActive(!LuckyOpen());
}

void State_Main::OnChallengeClick() {
  if (!ChallengeOpen()) return;  // the lock caption says from which level
  MenuPopups::OpenChallenge();
}

void State_Main::OnLuckyClick() {
  // The lock picture does not disable the button here, so the click tests the rule again.
  if (!LuckyOpen()) return;
  MenuPopups::OpenLuckySpin();
  // The next spin waits for the next multiple of the interval above the current level.
  const int interval = PimConfig::ABTest::LuckyLevelInterval();
  // With an interval of 5, level 7 gives (7 / 5 + 1) * 5 = 10, and level 10 gives 15, so the
  // result is above the current level even on an exact multiple. The integer division needs an
  // interval above 0.
  Profile::SetLuckyLevel((Profile::Level() / interval + 1) * interval);
  // Tested after the new lucky level is stored, so the lock appears at once and not only on the
  // next visit.
  if (luckyButtonLocked && !LuckyOpen()) luckyButtonLocked->SetActive(true);
  Profile::SaveToGoogle();
}

void State_Main::OnInstaClick() {
  // This flag keeps the button hidden on later visits, as Run reads it.
  Profile::SetInsta(true);
  if (instaButton) instaButton->gameObject().SetActive(false);
  const std::string& url = StudioLinks::Instance().socialPageUrl;
  // A page that does not open is only logged; the gems below are granted either way.
  if (!App::OpenURL(url)) Log::Warning("The social page " + url + " could not be opened");
  Profile::EarnGems(kSocialGems, "insta", "0");
  Profile::SaveToGoogle();
}

void State_Main::Back() {
  Log::Info("Main menu asks: Quit the game?");
  auto confirm = GameManager::Game()->OpenPopup<Popup_Confirm>();
  // Without the popup there is no one to confirm, so the game keeps running.
  if (!confirm) return;
  confirm->Setup("Quit the game?", true, true, [](bool yes) {
    if (yes) App::Quit();
  });
}

}  // namespace ss

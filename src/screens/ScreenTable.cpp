// Tells the mode rules which screens to open, and the popups which mode rules to run.
#include "modes/CampainLogic.h"
#include "modes/ChallengeLogic.h"
#include "modes/ModeScreens.h"
#include "rewards/ModeHooks.h"
#include "screens/MenuPopups.h"
#include "screens/State_Lose.h"
#include "screens/State_Main.h"
#include "screens/State_Playing.h"
#include "screens/State_Win.h"
#include "shell/GameManager.h"

namespace ss {

namespace {

// Fills both tables with callbacks. Each one fetches GameManager::Game() when it is called, so
// registering needs no running game.
bool Register() {
  ModeScreens& table = ModeScreens::Get();
  table.openPlaying = [](ModeScreens::Done onStart) {
    // The win, lose and playing screens pass false for the flag that openMain leaves to its
    // caller. The callback is attached only if the state opened; otherwise it is dropped and is
    // not called.
    if (auto state = GameManager::Game()->OpenState<State_Playing>(false))
      state->SetOnStart(std::move(onStart));
  };
  table.openWin = [](ModeScreens::Done onClose, int amount) {
    if (auto state = GameManager::Game()->OpenState<State_Win>(false))
      state->Setup(std::move(onClose), amount);
  };
  table.openLose = [](ModeScreens::Answer onClose) {
    if (auto state = GameManager::Game()->OpenState<State_Lose>(false))
      state->Setup(std::move(onClose));
  };
  table.openMain = [](bool resetStack) { GameManager::Game()->OpenState<State_Main>(resetStack); };
  table.openPause = [](ModeScreens::Answer onClose) { MenuPopups::OpenPause(std::move(onClose)); };
  table.openPrelose = [](ModeScreens::Answer onAnswer) {
    MenuPopups::OpenPrelose(std::move(onAnswer));
  };
  // The hooks go into the shared defaults, so popups can reset or start a mode without including
  // its logic.
  ModeHooks& hooks = ModeHooks::Defaults();
  hooks.resetCampaign = [] { CampainLogic::ResetGame(); };
  hooks.resetChallenge = [](int index) { ChallengeLogic::ResetGame(index); };
  hooks.startChallenge = [] { ChallengeLogic::StartGame(); };
  return true;
}

// Exists only for its initialiser, which runs Register during static initialisation.
[[maybe_unused]] const bool kRegistered = Register();

}  // namespace

}  // namespace ss

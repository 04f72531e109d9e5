// What the reward and challenge popups ask of the game modes, which they cannot include:
// rebuild the campaign level behind the menu, and reset and start a challenge. The screens
// fill in the process-wide defaults at start-up; each Runtime starts from a copy of them, so
// a test can replace a hook for its own Runtime. A hook left empty does nothing (and says so
// in the log).
#pragma once

#include <functional>

namespace ss {

struct ModeHooks {
  std::function<void()> resetCampaign;      // CampainLogic::ResetGame
  std::function<void(int)> resetChallenge;  // ChallengeLogic::ResetGame(index)
  std::function<void()> startChallenge;     // ChallengeLogic::StartGame

  // The current Runtime's hooks.
  static ModeHooks& Get();
  // The hooks every new Runtime starts with.
  static ModeHooks& Defaults();
  static void ResetCampaign();
  static void ResetChallenge(int index);
  static void StartChallenge();
};

}  // namespace ss

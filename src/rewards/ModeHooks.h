// What the reward and challenge popups ask of the game modes, which sit beside them: rebuild
// the campaign level behind the menu, and reset and start a challenge. The modes install
// these when they start; until then each does nothing (and says so in the log).
#pragma once

#include <functional>

namespace ss {

struct ModeHooks {
  std::function<void()> resetCampaign;      // CampainLogic::ResetGame
  std::function<void(int)> resetChallenge;  // ChallengeLogic::ResetGame(index)
  std::function<void()> startChallenge;     // ChallengeLogic::StartGame

  // The current Runtime's hooks.
  static ModeHooks& Get();
  static void ResetCampaign();
  static void ResetChallenge(int index);
  static void StartChallenge();
};

}  // namespace ss

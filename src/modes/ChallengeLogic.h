// Challenges: a chosen track without rivals and a stock of balls. Dunks give balls back;
// running out offers a last chance through an advertisement; winning the highest unlocked
// challenge unlocks the next one.
#pragma once

#include <cstdint>
#include <functional>

namespace ss {

class ChallengeLogic {
 public:
  static std::int32_t& winRewardAmount();        // the challenge asset's reward
  static std::int32_t& currentChallengeIndex();  // the challenge being played

  static void ResetGame(int challengeIndex);
  static void StartGame();

  static void OnLeave(const std::function<void(bool)>& exitPlaying);
  static void OnLosing(const std::function<void(bool)>& exitPlaying);
  static void OnLosed(const std::function<void(bool)>& exitPlaying);
  static void OnWin(const std::function<void()>& exitPlaying);
};

}  // namespace ss

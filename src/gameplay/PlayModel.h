// The run being played: which level, which racers, the run's counters and the four reactions
// the mode rules install. The mode rules reset and fill it before every run; level building,
// racers, balls and the screens around a run read and update it. The level and the racer list
// stay after a run ends, so the screens that follow can still read them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "profile/RewardModel.h"

namespace ss {

// One racer of the run. `id` is its position in PlayModel::players(): 0 for the human, 1 and
// up for rivals; it is also the lane, and the index of a rival's name and flag.
struct PlayerModel {
  std::int32_t id = 0;
  std::int32_t ballId = 0;
  std::int32_t characterId = 0;
  std::int32_t trampolineId = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("ballId", ballId);
    v("characterId", characterId);
    v("trampolineId", trampolineId);
  }
};

// A track: (segment template index in the theme folder, basket template index), first first.
using SegmentPairs = std::vector<glm::ivec2>;

struct LevelModel {
  bool isChallenging = false;
  std::int32_t index = 0;  // campaign level number, or challenge index
  std::int32_t theme = 0;  // before wrapping: index / Gameplay.themes.x
  // The level asset's own list, shared rather than copied (assets outlive every run), so a
  // change to it shows here. None on a new model, which reads as an empty track.
  const SegmentPairs* segments = nullptr;
  std::int32_t rivalWaitChance = 90;  // the level asset's; the rivals' Bot reads them
  std::int32_t rivalAim = 0;

  const SegmentPairs& Segments() const;
};

class PlayModel {
 public:
  struct Stats {
    std::int32_t startGems = 0;
    std::int32_t grabbedGems = 0;
    std::int32_t startScore = 0;
    std::int32_t currentBalls = 0;
    std::int32_t midAirBalls = 0;
    std::int32_t currentSegmentIndex = 0;
    float pathLength = 0;  // z of the end segment's first podium place
    float pathPassed = 0;  // z of the racer at the last dunk
    // z of the human racer at its last dunk before the run was decided: how far the player
    // got (0 until the first dunk; a rival's dunks and the run to the podium do not count).
    float playerPathPassed = 0;
    std::int32_t winnerId = -1;

    template <class V>
    void Fields(V& v) {
      v("startGems", startGems);
      v("grabbedGems", grabbedGems);
      v("startScore", startScore);
      v("currentBalls", currentBalls);
      v("midAirBalls", midAirBalls);
      v("currentSegmentIndex", currentSegmentIndex);
      v("pathLength", pathLength);
      v("pathPassed", pathPassed);
      v("playerPathPassed", playerPathPassed);
      v("winnerId", winnerId);
    }
  };

  // A reaction gets a continuation; the bool ones say whether to go on.
  using Decision = std::function<void(bool)>;
  using Reaction = std::function<void(Decision)>;
  using WinReaction = std::function<void(std::function<void()>)>;

  static Stats& stats();
  static LevelModel& level();
  static RewardModel& reward();  // a blank record nothing reads
  static Reaction& onLeave();    // the back key during the run
  static Reaction& onLosing();   // the human starts losing a challenge
  static Reaction& onLosed();    // the run is lost
  static WinReaction& onWin();   // the run is won
  // One model per racer, the human first.
  static std::vector<PlayerModel>& players();

  // None of these clamp: in a campaign currentBalls goes below zero as the human throws.
  static void AddBall(int amount);
  static void RemoveBall();
  static void AddMidAirBall();
  static void RemoveMidAirBall();

  // A fresh run: new counters (winnerId -1), no racers, a new level and reward, no reactions.
  static void Reset();
};

}  // namespace ss

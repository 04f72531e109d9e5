/*
 * Keeps the current run in one record held by the Runtime's state and hands out mutable references
 * into it, so a write through an accessor is seen by later readers. The ball counters are plain
 * additions and subtractions on that record. Reset has to come before a run is filled in, since it
 * also drops the installed reactions.
 */
#include "gameplay/PlayModel.h"

#include "platform/core/Runtime.h"

namespace ss {

namespace {

struct PlayModelState {
  PlayModel::Stats stats;
  LevelModel level;
  RewardModel reward;
  PlayModel::Reaction onLeave, onLosing, onLosed;
  PlayModel::WinReaction onWin;
  std::vector<PlayerModel> players;
};

PlayModelState& CurrentPlayModelState() {
  return Runtime::Get().State<PlayModelState>();
}

}  // namespace

// A null list reads as one shared empty track, so callers can loop without a null check.
const SegmentPairs& LevelModel::Segments() const {
  static const SegmentPairs kNone;
  return segments ? *segments : kNone;
}

PlayModel::Stats& PlayModel::stats() {
  return CurrentPlayModelState().stats;
}
LevelModel& PlayModel::level() {
  return CurrentPlayModelState().level;
}
RewardModel& PlayModel::reward() {
  return CurrentPlayModelState().reward;
}
PlayModel::Reaction& PlayModel::onLeave() {
  return CurrentPlayModelState().onLeave;
}
PlayModel::Reaction& PlayModel::onLosing() {
  return CurrentPlayModelState().onLosing;
}
PlayModel::Reaction& PlayModel::onLosed() {
  return CurrentPlayModelState().onLosed;
}
PlayModel::WinReaction& PlayModel::onWin() {
  return CurrentPlayModelState().onWin;
}
std::vector<PlayerModel>& PlayModel::players() {
  return CurrentPlayModelState().players;
}

void PlayModel::AddBall(int amount) {
  stats().currentBalls += amount;
}
void PlayModel::RemoveBall() {
  stats().currentBalls -= 1;
}
void PlayModel::AddMidAirBall() {
  stats().midAirBalls += 1;
}
void PlayModel::RemoveMidAirBall() {
  stats().midAirBalls -= 1;
}

// Assigns in place: a reference from stats() or level() stays usable and shows the new values,
// while references to elements of players() dangle.
void PlayModel::Reset() {
  PlayModelState& s = CurrentPlayModelState();
  s.stats = Stats{};
  s.players.clear();
  s.level = LevelModel{};
  s.reward = RewardModel{};
  s.onLeave = nullptr;
  s.onLosing = nullptr;
  s.onLosed = nullptr;
  s.onWin = nullptr;
}

}  // namespace ss

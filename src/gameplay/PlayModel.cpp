/*
 * Keeps the run's counters, level, racers and reactions in one record held by the Runtime and
 * hands out references into it. Callers change the run through those references or through the
 * ball methods, which use the same record. Nothing here announces a change, so a reader sees it
 * when it next looks.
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

PlayModelState& State() {
  return Runtime::Get().State<PlayModelState>();
}

}  // namespace

const SegmentPairs& LevelModel::Segments() const {
  // Returned by reference, so the empty list has to outlive the call.
  static const SegmentPairs kNone;
  return segments ? *segments : kNone;
}

PlayModel::Stats& PlayModel::stats() {
  return State().stats;
}
LevelModel& PlayModel::level() {
  return State().level;
}
RewardModel& PlayModel::reward() {
  return State().reward;
}
PlayModel::Reaction& PlayModel::onLeave() {
  return State().onLeave;
}
PlayModel::Reaction& PlayModel::onLosing() {
  return State().onLosing;
}
PlayModel::Reaction& PlayModel::onLosed() {
  return State().onLosed;
}
PlayModel::WinReaction& PlayModel::onWin() {
  return State().onWin;
}
std::vector<PlayerModel>& PlayModel::players() {
  return State().players;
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

void PlayModel::Reset() {
  PlayModelState& s = State();
  // The record is overwritten in place: a reference from stats() or level() stays usable, one to a
  // single racer does not survive clear().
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

/*
 * Runs a challenge for one racer with a limited stock of balls, using the same PlayModel reactions
 * and screen table as the campaign. ResetGame stores the challenge's index and reward, which OnWin
 * reads when the run is over, so it has to come before play. StartGame replaces all four
 * reactions, so none set by the other mode stays in force.
 */
#include "modes/ChallengeLogic.h"
#include "modes/LevelSetup.h"

#include "analytics/PimAnalytics.h"
#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Playground.h"
#include "modes/CampainLogic.h"
#include "modes/ModeScreens.h"
#include "platform/base/Log.h"
#include "platform/core/Runtime.h"
#include "profile/Profile.h"

namespace ss {

namespace {

struct ChallengeSlot {
  std::int32_t winRewardAmount = 0;
  std::int32_t currentChallengeIndex = 0;
};
// The values live in the current Runtime instead of a static, so they belong to that Runtime and
// not to the whole process.
ChallengeSlot& CurrentChallengeSlot() {
  return Runtime::Get().State<ChallengeSlot>();
}

}  // namespace

// Returns a reference into the slot, so callers can assign through it, as ResetGame does.
std::int32_t& ChallengeLogic::winRewardAmount() {
  return CurrentChallengeSlot().winRewardAmount;
}
std::int32_t& ChallengeLogic::currentChallengeIndex() {
  return CurrentChallengeSlot().currentChallengeIndex;
}

void ChallengeLogic::ResetGame(int challengeIndex) {
  PimFactory::HUD::Reset();
  PlayModel::Reset();
  currentChallengeIndex() = challengeIndex;
  LevelModel& level = PlayModel::level();
  level.isChallenging = true;
  PlayModel::stats().currentBalls = PimConfig::Gameplay().challengeStartingBalls;
  const LevelConfig* asset = PimFactory::Challenges::Get(challengeIndex);
  SetLevelFromAsset(level, challengeIndex, asset);
  // Without an asset the reward is set to 0, so the amount of an earlier challenge cannot be paid
  // out for this one.
  winRewardAmount() = asset ? asset->reward : 0;
  if (!asset) Log::Error("No challenge asset for challenge " + std::to_string(challengeIndex));
  PlayModel::stats().startScore = Profile::Score();
  PlayModel::players().push_back(
      {0, Profile::BallId(), Profile::CharacterId(), Profile::TrampolineId()});
  Playground::Instance()->Load();
}

void ChallengeLogic::StartGame() {
  PlayModel::onLeave() = &ChallengeLogic::OnLeave;
  PlayModel::onLosing() = &ChallengeLogic::OnLosing;
  PlayModel::onLosed() = &ChallengeLogic::OnLosed;
  PlayModel::onWin() = &ChallengeLogic::OnWin;
  // The start action is empty, so unlike the campaign no throw is made on opening.
  if (auto& open = ModeScreens::Get().openPlaying)
    open({});
  else
    Log::Error("No screen to open for State_Playing");
}

void ChallengeLogic::OnLeave(const std::function<void(bool)>& exitPlaying) {
  CampainLogic::OnLeave(exitPlaying);  // the pause works the same in both modes
}

void ChallengeLogic::OnLosing(const std::function<void(bool)>& exitPlaying) {
  auto& open = ModeScreens::Get().openPrelose;
  if (!open) {
    Log::Error("No screen to open for Popup_Challenge_Prelose");
    // With no popup to ask, the answer is given as a refusal, so the playing state still gets its
    // reply.
    if (exitPlaying) exitPlaying(false);
    return;
  }
  open([exitPlaying](bool keepMove) {
    // The balls are added before the playing state is told to go on, so it finds them in stock
    // when it resumes.
    if (keepMove) PlayModel::AddBall(PimConfig::AdPlaces().prelose.reward);
    if (exitPlaying) exitPlaying(keepMove);
  });
}

void ChallengeLogic::OnLosed(const std::function<void(bool)>&) {
  // A lost challenge has no lose screen: it goes straight to the main screen, and asks it not to
  // reset the stack.
  if (auto& open = ModeScreens::Get().openMain)
    open(false);
  else
    Log::Error("No screen to open for State_Main");
}

void ChallengeLogic::OnWin(const std::function<void()>&) {
  // Only a win of the highest unlocked challenge unlocks the next one.
  if (currentChallengeIndex() == Profile::Challenge())
    Profile::SetChallenge(Profile::Challenge() + 1);
  // Saved before the screen is looked up, so a newly unlocked challenge is kept even when there is
  // no win screen. With 5 the highest unlocked, winning 5 unlocks 6, while winning 3 again changes
  // nothing.
  Profile::SaveToGoogle();
  auto& screens = ModeScreens::Get();
  if (!screens.openWin) {
    Log::Error("No screen to open for State_Win");
    return;
  }
  screens.openWin(
      [] {
        if (auto& open = ModeScreens::Get().openMain) open(true);
      },
      winRewardAmount());
}

}  // namespace ss

/*
 * Builds a campaign run from the profile, reacts to how the run ends and moves the profile on.
 * ResetGame fills PlayModel and loads the track; StartGame then installs the reactions and opens
 * the playing screen. Each reaction that does something opens a screen through ModeScreens and
 * leaves the next step to that screen's callback.
 */
#include "modes/CampainLogic.h"
#include "modes/LevelSetup.h"

#include <fmt/format.h>

#include "analytics/PimAnalytics.h"
#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "modes/ModeScreens.h"
#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "profile/Profile.h"

namespace ss {

namespace {

// When the entry is empty only the error is logged: the arguments are dropped, so a callback among
// them does not run.
template <class F, class... A>
void Call(const F& f, const char* what, A&&... args) {
  if (f)
    f(std::forward<A>(args)...);
  else
    Log::Error(fmt::format("No screen to open for {}", what));
}

}  // namespace

void CampainLogic::ResetGame() {
  PimFactory::HUD::Reset();
  PlayModel::Reset();
  LevelModel& level = PlayModel::level();
  const int index = Profile::Level();
  const LevelConfig* asset = PimFactory::Levels::Get(index);
  SetLevelFromAsset(level, index, asset);
  if (!asset) Log::Error("No campaign level asset for level " + std::to_string(index));
  PlayModel::stats().startGems = Profile::Gems();
  PlayModel::players().push_back(
      {0, Profile::BallId(), Profile::CharacterId(), Profile::TrampolineId()});
  // The first level of a new profile is a lone run; every later one has a rival.
  // The rival never wears the player's character, so the player can tell the two apart.
  if (index > 1) {
    // Characters are compared modulo their count, as numbers may run past it. On level 4 with 5
    // characters and the player on 0, the rival's 5 would match, so it becomes 6. With a single
    // character there is no other to pick.
    int character = index + 1;
    const int characters = PimFactory::Players::Count();
    if (characters > 1 && character % characters == Profile::CharacterId() % characters)
      ++character;
    PlayModel::players().push_back({1, index + 1, character, index + 1});
  }
  Log::Info("Campaign level " + std::to_string(index) + " built with " +
            std::to_string(PlayModel::players().size()) + " racer(s)");
  // Loading comes last, when the level, the stats and the racers are all in the model.
  Playground::Instance()->Load();
}

void CampainLogic::StartGame() {
  PlayModel::onLeave() = &CampainLogic::OnLeave;
  PlayModel::onLosing() = &CampainLogic::OnLosing;
  PlayModel::onLosed() = &CampainLogic::OnLosed;
  PlayModel::onWin() = &CampainLogic::OnWin;
  // A campaign run starts with a throw of its own.
  Call(ModeScreens::Get().openPlaying, "State_Playing", [] {
    // The player is looked up when the action runs, not when it is created, and the throw is
    // skipped if there is none.
    if (auto player = Playground::player().As<Player>()) player->ShootBall();
  });
}

void CampainLogic::OnLeave(const std::function<void(bool)>& exitPlaying) {
  Time::SetTimeScale(0);
  Log::Info("Run paused");
  // The callback holds its own copy of `exitPlaying`, because the popup may answer after this call
  // has returned. Time runs again before the playing state hears the answer.
  Call(ModeScreens::Get().openPause, "Popup_Pause", [exitPlaying](bool goHome) {
    Time::SetTimeScale(1);
    Log::Info(goHome ? "Run left" : "Run resumed");
    if (exitPlaying) exitPlaying(goHome);
  });
}

void CampainLogic::OnLosing(const std::function<void(bool)>&) {}

void CampainLogic::OnLosed(const std::function<void(bool)>&) {
  Call(ModeScreens::Get().openLose, "State_Lose", [](bool isSkip) {
    if (isSkip) GoNextLevel();
    Call(ModeScreens::Get().openMain, "State_Main", true);
  });
}

void CampainLogic::OnWin(const std::function<void()>&) {
  const int won = PlayModel::level().index;
  // The gems are credited before GoNextLevel, which ends by saving the profile.
  Profile::EarnGems(PlayModel::stats().grabbedGems, "level", "win");
  GoNextLevel();
  Call(
      ModeScreens::Get().openWin, "State_Win",
      [] { Call(ModeScreens::Get().openMain, "State_Main", true); },
      PimConfig::Rewards().winRewardGem);
  PimAnalytics::Metrix::NewEvenetPlayerWinLevel(won);
}

void CampainLogic::GoNextLevel() {
  // Raising the level first makes the test below look at the new level: going from 3 to 4 gives (4
  // - 1) % 3 = 0, so the chest returns on 4, 7 and 10.
  Profile::SetLevel(Profile::Level() + 1);
  // Levels come in groups of three; the first level of a group brings the chest back.
  if ((Profile::Level() - 1) % 3 == 0) Profile::SetCampaignRewardCollected(false);
  Profile::SaveToGoogle();
}

}  // namespace ss

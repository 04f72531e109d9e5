// One autoplayed campaign run and what it showed. `RunDriver` is how a run is played;
// `FlowRunDriver` plays it through the game's own screens, as a person would: it waits for
// the main menu (answering any popup over it with the back key), presses the start button,
// lets a PlayerBot on the human racer throw by pressing the playing screen, answers the win
// screen with the plain claim and the lose screen with try again (or the skip ad), and waits
// until the main menu is back. Every press is a pointer tap at the button's place on screen,
// delivered by the event system; the campaign rules move the profile on after a win.
//
// Levels are counted as the profile counts them (a new profile is at level 1). A race ends
// when the first racer dunks into its last basket; the playing screen then sends the others
// to the finish, so a run is finished only when the human won it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "gameplay/PlayerBot.h"

namespace ss {

// A fresh folder for one fresh game's data, saves and cache, named springshot-NAME-XXXXXX. The
// game's files go with it, so they are kept in memory where the machine has a memory file
// system (/dev/shm): a game writes its profile, preferences and notifications several times,
// and a disk's file system makes that a good part of what a short game costs.
std::filesystem::path MakeRunFolder(const std::string& name);

// Readies the fresh game just made on `dir` for a run nobody watches: silent audio, no host
// but this machine, the local game services on dir/saved, and a saved profile of a player at
// `level` after `sessions` starts (the starting items of a first session given), saved before
// the start-up loads it.
void PrepareFreshGame(const std::filesystem::path& dir, int level, int sessions);

struct RunSetup {
  int level = 1;  // PlayFresh: the level of the fresh profile; a driver plays the profile's
  PlayerBot::Skill skill = PlayerBot::Skill::Good;
  std::uint32_t seed = 1;
  double timeLimit = 180;  // game seconds of racing before a run counts as not finished
  float frameTime = 1.0f / 60;
  bool tapping = true;  // false: no bot, only the campaign's automatic first throw
  // Answer the lose screen with the skip ad (when one is ready) instead of try again.
  bool skipLost = false;
  // Called once the playing screen is up, before the race: a place to change the game for
  // one experiment (a tuning value, the screen itself).
  std::function<void()> onRaceStart;
  // PlayFresh: called in the fresh game before its start-up scene boots (a window to draw in).
  std::function<void()> onBoot;
};

struct RunResult {
  int level = 0;             // the profile's level when the run started
  bool finished = false;     // the human dunked into its last basket first, within the limit
  bool won = false;          // the win screen came
  bool lost = false;         // the lose screen came
  bool backAtMenu = false;   // the main menu was open again at the end
  double seconds = 0;        // game time from the start until the race was decided (or the limit)
  double playedSeconds = 0;  // game time the whole run took, menus and screens included
  int throws = 0;            // balls the human threw, the automatic first one included
  int dunks = 0;             // baskets the human dunked into
  int rivalPlace = 0;        // the rival's place (1 first, 2 second); 0 in a level without one
  int gems = 0;              // gems the profile gained from the start press to the menu's return

  // "level 3: won in 24.5 s, 14 throws, 9 dunks, rival 2nd"
  std::string Line() const;
};

class RunDriver {
 public:
  virtual ~RunDriver() = default;
  // Plays one run in the current Runtime.
  virtual RunResult Play(const RunSetup& setup) = 0;
};

class FlowRunDriver : public RunDriver {
 public:
  // Most game seconds a screen may take to come up or to answer a press.
  static constexpr double kScreenSeconds = 60;
  // Plays from the main menu of a booted game (waiting for it while the start-up runs).
  RunResult Play(const RunSetup& setup) override;

 private:
  RunResult PlayThroughScreens(const RunSetup& setup);
};

// Autoplayed runs are heard by nobody: the current Runtime's sound goes to a silent backend
// that still starts, ends and counts every sound as an output would, without a device.
void UseSilentAudio();

// A fresh game of its own around one run with `driver`: temporary folders, the setup's seed,
// headless and silent, saves not flushed to the disk, a new profile at the setup's level, nobody
// signed in to the game services, the start-up scene booted. What --balance runs for every level,
// skill and seed.
RunResult PlayFresh(RunDriver& driver, const RunSetup& setup);

}  // namespace ss

// One autoplayed campaign run and what it showed. `RunDriver` is how a run is played; the
// driver here (`PlaygroundRunDriver`) builds the level the way the campaign does (the run
// model, the playground, the human and one rival with a Bot; level 1 alone) and starts it
// directly. A driver that goes through the menus and the playing, win and lose screens
// replaces it without touching the callers.
//
// Levels are counted from 1, as the profile counts them; level n is the campaign asset n - 1.
// Each racer plays to its own finish, so one run tells both who finished first (the race as
// the playing screen decides it) and whether the human could finish at all.
#pragma once

#include <cstdint>
#include <string>

#include "gameplay/PlayerBot.h"

namespace ss {

struct RunSetup {
  int level = 1;
  PlayerBot::Skill skill = PlayerBot::Skill::Good;
  std::uint32_t seed = 1;
  double timeLimit = 180;  // game seconds before a run counts as not finished
  float frameTime = 1.0f / 60;
};

struct RunResult {
  int level = 1;
  bool finished = false;    // the human dunked into its last basket within the time limit
  bool won = false;         // ... before every rival did
  double seconds = 0;       // game time until the race was decided (or the limit)
  double humanSeconds = 0;  // game time until the human finished (or the limit)
  int throws = 0;
  int dunks = 0;
  int rivalPlace = 0;  // the rival's place (1 first, 2 second); 0 in a level without a rival

  // "level 3: won in 24.5 s, 14 throws, 9 dunks, rival 2nd"
  std::string Line() const;
};

class RunDriver {
 public:
  virtual ~RunDriver() = default;
  // Plays one run in the current Runtime.
  virtual RunResult Play(const RunSetup& setup) = 0;
};

class PlaygroundRunDriver : public RunDriver {
 public:
  RunResult Play(const RunSetup& setup) override;
};

// A fresh Runtime of its own (temporary folders, the setup's seed, headless, quiet) around
// one run with `driver`: what --balance runs for every level, skill and seed.
RunResult PlayFresh(RunDriver& driver, const RunSetup& setup);

}  // namespace ss

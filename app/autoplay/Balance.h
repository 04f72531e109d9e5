// The balancing report: for every campaign level of a range and every skill, R autoplayed
// runs (a fresh game at that level, seeds 1..R), summed up as a Markdown table (median and
// 90th-percentile race length in game seconds, dunk rate, win rate against the rival), the
// economy those runs make (see Economy.h), their data as CSV, charts drawn by gnuplot and a
// contact sheet of every level's first frame, all in the output folder.
//
// Levels run in parallel, one worker process per level (each with its own Runtime), at most
// `jobs` at once; progress goes to the terminal. The result is non-zero when a perfect
// player cannot finish a level (the level is named in the report and on the terminal).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "autoplay/AutoplayRun.h"
#include "platform/base/Result.h"

namespace ss {

struct BalanceOptions {
  int firstLevel = 1;
  int lastLevel = 0;  // 0: the last campaign level
  int runs = 10;
  std::string out = "docs/balance";
  int jobs = 0;  // 0: the machine's cores
  double timeLimit = 180;
  bool progress = true;
};

struct LevelSummary {
  int level = 0;
  struct Skill {
    int runs = 0, finished = 0, won = 0, throws = 0, dunks = 0;
    double median = 0, p90 = 0;     // race length of the runs, game seconds
    int gemsWon = 0, gemsLost = 0;  // gems the won and the lost runs brought, summed
    // Game seconds of the whole runs (menus and screens included), won and lost, summed.
    double playedWon = 0, playedLost = 0;
  } skills[3];
  bool unfinishable() const { return skills[0].finished < skills[0].runs; }
};

// Runs the report; the process exit code (0, or 1 when a perfect player cannot finish a
// level, 2 when the report cannot be written).
int RunBalance(const BalanceOptions& options);

// The report of these summaries, written into `out`: balance.md (the tables), levels.csv,
// economy.csv, items.csv and skills.csv (their data), charts.gp and the charts gnuplot draws
// from it (balance.png, economy.png), and levels.png, the contact sheet of the first frames
// found in `frames` (level_001.png, ...; none when empty). A chart that cannot be drawn is
// said in the report and on stderr; false only when a file cannot be written.
bool WriteBalanceReport(const std::vector<LevelSummary>& levels, const BalanceOptions& options,
                        const std::string& frames = "");

// Runs `body` in a game of its own (a Runtime over temporary folders, thrown away after).
void InScratchGame(const std::function<void()>& body);

// Parses "A-B" or "A" into the options' range; the reason when it is not one.
Result<void> ParseLevelRange(const std::string& text, BalanceOptions& options);

}  // namespace ss

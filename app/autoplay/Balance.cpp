/*
 * Measures how hard each campaign level is and what it pays by autoplaying it many times, then
 * writes the findings as CSV, charts and a Markdown page. RunBalance settles the level range and
 * forks one worker process a level; a worker plays its runs through PlayFresh and sends one text
 * line a run down a pipe. The parent gathers the lines, Summarise turns them into a LevelSummary,
 * and WriteBalanceReport feeds the summaries to the economy simulation, the CSV writers and
 * gnuplot. The order matters: the CSV must be on disk before gnuplot reads it, and the Markdown
 * goes last because it says which pictures were drawn.
 */
#include "autoplay/Balance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include "autoplay/Economy.h"
#include "gameplay/PimFactory.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/codec/PngFile.h"
#include "platform/core/Runtime.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"
#include "storage/ResourceEx.h"

namespace ss {

namespace {

namespace fs = std::filesystem;

// The position in this list is the skill's index in the names, colours and line widths below.
// Workers send the enum's own number and the summaries are indexed by it, so the enum values must
// run 0, 1, 2 in this same order or the results land under the wrong name.
constexpr PlayerBot::Skill kSkills[] = {PlayerBot::Skill::Perfect, PlayerBot::Skill::Good,
                                        PlayerBot::Skill::Poor};
constexpr const char* kSkillNames[] = {"perfect", "good", "poor"};
constexpr const char* kSkillColours[] = {"#1e963c", "#2860c8", "#d23228"};
// A first frame is shrunk by this factor for the contact sheet (540 x 960 to 108 x 192).
constexpr int kThumbShrink = 5;
// The race's first frame is taken once the menu has faded out over it.
constexpr int kFramesBeforeThumb = 40;
// The perfect player's line is drawn widest, under the others: where the good player does
// as well, both show.
constexpr int kSkillLineWidths[] = {5, 2, 2};

// mkdtemp writes the final name over the X's, so the pattern has to be a modifiable string. An
// empty result means that no folder was made, and callers test for it.
std::string MakeTempFolder(const char* name) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / name).string() + "-XXXXXX";
  const char* made = ::mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

// The count stays 0 when no scratch game can be set up, and RunBalance then refuses the range as
// outside the campaign. The scratch game is gone again before the first worker is forked.
int CampaignLevels() {
  int count = 0;
  InScratchGame(
      [&] { count = static_cast<int>(ResourceEx::LoadAll(PimFactory::kLevels, false).size()); });
  return count;
}

// Interpolates between the two nearest ranks of the sorted copy. For 10, 20, 30, 40 and a share of
// 0.9 the position is 2.7, so the result is 30 + 10 * 0.7 = 37. An empty list gives 0.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = share * static_cast<double>(values.size() - 1);
  const size_t low = static_cast<size_t>(std::floor(at));
  // At the last rank there is no higher neighbour; the clamp makes both ranks the same, so a
  // single value is its own median and 90th percentile.
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// DrawFirstFrame saves under this name and SheetScript looks for it, so both must go through here.
// Level 7 becomes level_007.png.
std::string ThumbName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%03d.png", level);
  return name;
}

// The level's first frame of the race (once the menu has faded), drawn off screen and shrunk
// into `folder`. Nothing
// when no picture can be drawn here (the sheet then leaves the level out).
void DrawFirstFrame(int level, const std::string& folder) {
  // The two hooks below do the work: onBoot opens a hidden window before the start-up scene, and
  // onRaceStart takes the picture from it. They hold references to the locals here, which stay
  // alive because PlayFresh returns before this function does.
  FlowRunDriver driver;
  RunSetup setup;
  setup.level = level;
  setup.tapping = false;
  setup.timeLimit = setup.frameTime;  // the race is not played on
  bool drawn = false;
  setup.onBoot = [&] {
    WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    std::string error;
    drawn = WindowSystem::Open(std::make_unique<SdlWindowBackend>(), config, error) != nullptr;
    if (!drawn) std::fprintf(stderr, "balance: level %d not drawn: %s\n", level, error.c_str());
  };
  setup.onRaceStart = [&] {
    WindowSystem* window = WindowSystem::Find();
    if (!drawn || !window) return;
    Runtime::Get().RunFrames(kFramesBeforeThumb, setup.frameTime);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // A picture smaller than one 5 x 5 block would shrink to nothing, so it is turned away before
    // the sizes are divided.
    if (!window->backend().ReadPixels(rgba, w, h) || w < kThumbShrink || h < kThumbShrink) return;
    // The division rounds down, so leftover pixels at the right and bottom edges are dropped and
    // the blocks never reach past the source: a width of 542 gives 108 columns and ignores the
    // last 2.
    const int tw = w / kThumbShrink, th = h / kThumbShrink;
    std::vector<uint8_t> thumb(static_cast<size_t>(tw * th * 4));
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x)
        for (int c = 0; c < 4; ++c) {
          // Each thumb channel is the mean of its 5 x 5 source block; the thumb pixel at x = 1
          // averages source columns 5 to 9. The sum is at most 25 * 255 = 6375, so an int holds it
          // and the mean fits a byte again.
          int sum = 0;
          for (int dy = 0; dy < kThumbShrink; ++dy)
            for (int dx = 0; dx < kThumbShrink; ++dx)
              sum += rgba[static_cast<size_t>(
                  ((y * kThumbShrink + dy) * w + x * kThumbShrink + dx) * 4 + c)];
          thumb[static_cast<size_t>((y * tw + x) * 4 + c)] =
              static_cast<uint8_t>(sum / (kThumbShrink * kThumbShrink));
        }
    // A failed write is only reported. The sheet later looks for the file itself, so the level is
    // simply left out.
    if (auto written = png::Write((fs::path(folder) / ThumbName(level)).string(), thumb, tw, th);
        !written)
      std::fprintf(stderr, "balance: level %d's picture: %s\n", level, written.error().c_str());
  };
  PlayFresh(driver, setup);
}

// The worker of one level: its first frame when `frames` names a folder, then every skill and
// seed, one line a run on `fd`.
void PlayLevel(int level, const BalanceOptions& options, const std::string& frames, int fd) {
  if (!frames.empty()) DrawFirstFrame(level, frames);
  FlowRunDriver driver;
  for (PlayerBot::Skill skill : kSkills) {
    // Each skill gets the same seeds, 1 to options.runs, so their results for a level rest on the
    // same set of starts. PlayFresh makes a new game each time, so no profile carries over from
    // one run to the next.
    for (int seed = 1; seed <= options.runs; ++seed) {
      RunSetup setup;
      setup.level = level;
      setup.skill = skill;
      setup.seed = static_cast<std::uint32_t>(seed);
      setup.timeLimit = options.timeLimit;
      const RunResult r = PlayFresh(driver, setup);
      char line[160];
      // Summarise reads these eight fields back by position, so both must change together. "1 1 0
      // 24.5000 14 9 30 41.2500" is skill 1, finished, not won, 24.5 s of race, 14 throws, 9
      // dunks, 30 gems and 41.25 s for the whole run.
      const int n = std::snprintf(line, sizeof line, "%d %d %d %.4f %d %d %d %.4f\n",
                                  static_cast<int>(skill), r.finished ? 1 : 0, r.won ? 1 : 0,
                                  r.seconds, r.throws, r.dunks, r.gems, r.playedSeconds);
      // write may take only part of the line, so the loop goes on from the first byte not yet
      // sent.
      for (int done = 0; done < n;) {
        const ssize_t w = ::write(fd, line + done, static_cast<size_t>(n - done));
        if (w <= 0) return;
        done += static_cast<int>(w);
      }
    }
  }
}

// Parses what one worker sent. A level whose worker sent nothing still gets a summary, with no
// runs and with medians of 0.
LevelSummary Summarise(int level, const std::string& lines) {
  LevelSummary summary;
  summary.level = level;
  std::vector<double> seconds[3];
  std::istringstream in(lines);
  int skill, finished, won, throws, dunks, gems;
  double s, played;
  // Reading stops at the end of the text or at the first field that doesn't parse, so a last line
  // that lacks fields is not counted.
  while (in >> skill >> finished >> won >> s >> throws >> dunks >> gems >> played) {
    // The number indexes two arrays of three, so a value outside 0 to 2 has to be dropped before
    // it is used.
    if (skill < 0 || skill > 2) continue;
    // Gems and play time are summed apart for won and lost runs: the gems per win divide only the
    // won gems by the wins, while the mean run length adds both times together again.
    LevelSummary::Skill& k = summary.skills[skill];
    ++k.runs;
    // The flags are sent as 0 or 1, so adding them counts the runs.
    k.finished += finished;
    k.won += won;
    k.throws += throws;
    k.dunks += dunks;
    (won ? k.gemsWon : k.gemsLost) += gems;
    (won ? k.playedWon : k.playedLost) += played;
    // Runs that were not finished count here too, with the time they reached, so they pull the
    // median and the 90th percentile up.
    seconds[skill].push_back(s);
  }
  for (int i = 0; i < 3; ++i) {
    summary.skills[i].median = Percentile(seconds[i], 0.5);
    summary.skills[i].p90 = Percentile(seconds[i], 0.9);
  }
  return summary;
}

// For the Markdown tables: 3 of 4 gives "75%", and a dash stands where there is nothing to divide
// by.
std::string Percent(int part, int whole) {
  if (whole <= 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", 100.0 * part / whole);
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Seconds(double s) {
  return Fixed(s, 1);
}

// The CSV's form of a percentage, with one decimal and no percent sign so that gnuplot can read it
// as a number: 3 of 4 gives 75.0. The test keeps a whole of 0 from being divided by.
std::string Share(int part, int whole) {
  return whole > 0 ? Fixed(100.0 * part / whole, 1) : std::string("");
}

// The report's data as CSV, one header line and one line a level (or item, or skill).
// Column numbers below are gnuplot's (from 1).
constexpr int kLevelColumnsPerSkill = 9;
// Column 1 is the level and each skill then takes nine columns. The win percentage, field 3, is
// column 5 for the perfect player, 14 for the good one and 23 for the poor one.
int LevelColumn(int skill, int field) {
  return 2 + kLevelColumnsPerSkill * skill + field;
}
// Offsets from 0 within one skill's block of LevelsCsv. A column added or moved there has to be
// matched here and in kLevelColumnsPerSkill, or the charts plot the wrong data.
enum LevelField { kWinPct = 3, kMedian = 4 };
// The same scheme with three columns a skill: the saved gems are column 3 for the perfect player,
// 6 for the good one and 9 for the poor one.
int EconomyColumn(int skill, int field) {
  return 2 + 3 * skill + field;
}
enum EconomyField { kEarned = 0, kSaved = 1 };

std::string LevelsCsv(const std::vector<LevelSummary>& levels) {
  std::ostringstream csv;
  csv << "level";
  for (const char* k : kSkillNames)
    csv << ',' << k << "_runs," << k << "_finished," << k << "_won," << k << "_win_pct," << k
        << "_median_s," << k << "_p90_s," << k << "_dunk_pct," << k << "_gems_per_win," << k
        << "_run_s";
  csv << '\n';
  for (const LevelSummary& l : levels) {
    csv << l.level;
    for (const auto& s : l.skills) {
      // The mean length of a whole run, won and lost ones together; 0 when the level has no runs.
      const double run = s.runs > 0 ? (s.playedWon + s.playedLost) / s.runs : 0;
      csv << ',' << s.runs << ',' << s.finished << ',' << s.won << ',' << Share(s.won, s.runs)
          << ',' << Fixed(s.median, 2) << ',' << Fixed(s.p90, 2) << ',' << Share(s.dunks, s.throws)
          << ',' << (s.won > 0 ? Fixed(static_cast<double>(s.gemsWon) / s.won, 1) : "") << ','
          << Fixed(run, 1);
    }
    csv << '\n';
  }
  return csv.str();
}

// The order of gems, saved and hours is what EconomyColumn and EconomyField count on. Hours keep
// three decimals because one level takes little of an hour: 0.001 h is 3.6 s.
std::string EconomyCsv(const Economy& e) {
  std::ostringstream csv;
  csv << "level";
  for (const char* k : kSkillNames) csv << ',' << k << "_gems," << k << "_saved," << k << "_hours";
  csv << '\n';
  for (const Economy::Level& row : e.levels) {
    csv << row.level;
    for (int k = 0; k < 3; ++k)
      csv << ',' << Fixed(row.gems[k], 1) << ',' << Fixed(row.totalGems[k], 1) << ','
          << Fixed(row.hours[k], 3);
    csv << '\n';
  }
  return csv.str();
}

std::string ItemsCsv(const Economy& e) {
  std::ostringstream csv;
  csv << "item,price_gems,tables,good_given_at_level,good_affordable_at_level\n";
  for (const Economy::Item& item : e.items) {
    std::string tables = item.tables;
    // The list of tables has commas of its own, which would split it over several columns and
    // shift the two levels after it; the chart reads the last one as column 5.
    std::replace(tables.begin(), tables.end(), ',', ';');
    csv << item.code << ',' << item.cost << ',' << tables << ',' << item.givenAtLevel << ','
        << item.affordableAtLevel << '\n';
  }
  return csv.str();
}

std::string SkillsCsv(const Economy& e) {
  std::ostringstream csv;
  csv << "player,gems_per_level,gems_per_hour,hours,wheel_spins,wheel_empty_spins\n";
  for (int k = 0; k < 3; ++k)
    csv << kSkillNames[k] << ',' << Fixed(e.GemsPerLevel(k), 1) << ',' << Fixed(e.GemsPerHour(k), 0)
        << ',' << Fixed(e.levels.empty() ? 0 : e.levels.back().hours[k], 2) << ',' << e.spins[k]
        << ',' << e.emptySpins[k] << '\n';
  // The commas leave the three gem and hour columns blank, so that the two counts fall under
  // wheel_spins and wheel_empty_spins.
  csv << "every item owned,,,," << e.longRunSpins << ',' << e.longRunEmptySpins << '\n';
  return csv.str();
}

// The charts' gnuplot script: it reads the CSV beside it and writes balance.png (race length
// and win rate per level) and economy.png (gems saved and earned per level). Run by the
// report, it writes each as a .part file that the report renames when gnuplot succeeds.
std::string ChartScript(const BalanceOptions& options) {
  std::ostringstream gp;
  // gnuplot works out the sums itself: levels 1 to 10 give [1-0.5:10+0.5], half a level of room on
  // each side so that the end points don't sit on the frame.
  const std::string range = "[" + std::to_string(options.firstLevel) +
                            "-0.5:" + std::to_string(options.lastLevel) + "+0.5]";
  // Builds one plot command with a curve for each skill. "every ::1" skips the CSV's header line,
  // column(k) gives the column to draw, and extra holds curves to draw first. A comma goes before
  // each curve but the very first, so the perfect player's needs one only when extra has text.
  auto lines = [&](const char* file, auto column, const char* extra) {
    std::ostringstream p;
    p << "plot " << extra;
    for (int k = 0; k < 3; ++k)
      p << (k || *extra ? ", " : "") << "'" << file << "' every ::1 using 1:" << column(k)
        << " with linespoints lw " << kSkillLineWidths[k] << " pt 7 ps 0.6 lc rgb '"
        << kSkillColours[k] << "' title '" << kSkillNames[k] << " player'";
    return p.str();
  };
  // Settings last from one chart to the next within the script, which is why the logarithmic scale
  // is switched off again before the last chart. The bare "set output" closes a picture, so it is
  // complete on disk before anything renames it.
  gp << "# Draws the balancing report's charts from the CSV beside it: gnuplot charts.gp\n"
     << "set datafile separator ','\n"
     << "set terminal pngcairo size 1400,1000 font 'DejaVu Sans,12'\n"
     << "# The report sets part to '.part' and renames each picture once it is whole.\n"
     << "if (!exists('part')) part = ''\n"
     << "set output 'balance.png'.part\n"
     << "set multiplot layout 2,1 title 'Campaign levels " << options.firstLevel << " to "
     << options.lastLevel << ", " << options.runs << " autoplayed runs per level and skill'\n"
     << "set grid\nset key outside right top\nset xrange " << range << "\n"
     << "set xlabel 'campaign level'\nset mxtics 5\n"
     << "set title 'Median race length per level'\n"
     << "set ylabel 'race length (game seconds)'\nset yrange [0:*]\n"
     << lines(
            "levels.csv", [](int k) { return LevelColumn(k, kMedian); },
            "15 with lines dt 2 lw 1 lc rgb '#909090' title 'target 15 s', 45 with lines dt 2 "
            "lw 1 lc rgb '#606060' title 'target 45 s'")
     << "\n"
     << "set title 'Win rate against the rival per level (level 1: no rival)'\n"
     << "set ylabel 'won runs (%)'\nset yrange [0:105]\n"
     << lines(
            "levels.csv", [](int k) { return LevelColumn(k, kWinPct); }, "")
     << "\n"
     << "unset multiplot\nset output\n\n"
     << "set output 'economy.png'.part\n"
     << "set multiplot layout 2,1 title 'Economy: the player takes every chest, both wheel "
        "spins and the daily reward, and never spends'\n"
     << "set xrange " << range << "\n"
     << "set title 'Gems saved by the end of each level, and item prices (placed at the level "
        "a good player can first afford them)'\n"
     << "set ylabel 'gems (logarithmic)'\nset logscale y\nset yrange [10:*]\n"
     << lines(
            "economy.csv", [](int k) { return EconomyColumn(k, kSaved); },
            "'items.csv' every ::1 using ($5 > 0 ? $5 : NaN):2:1 with labels point pt 5 "
            "ps 0.8 lc rgb '#000000' offset 0.6,0.6 left font ',9' title 'item price (gems)'")
     << "\n"
     << "set title 'Gems earned per level (the win, the chest, the wheel, the daily reward)'\n"
     << "set ylabel 'gems'\nunset logscale y\nset yrange [0:*]\n"
     << lines(
            "economy.csv", [](int k) { return EconomyColumn(k, kEarned); }, "")
     << "\n"
     << "unset multiplot\nset output\n";
  return gp.str();
}

// The contact sheet's script: every first frame in `frames`, ten to a row, named by level.
std::string SheetScript(const std::vector<LevelSummary>& levels, const std::string& frames,
                        std::vector<int>& shown) {
  // Adds to shown the levels that have a picture. The caller passes it in empty and uses it
  // afterwards to tell whether there is a sheet and how many levels are on it.
  for (const LevelSummary& l : levels)
    if (fs::exists(fs::path(frames) / ThumbName(l.level))) shown.push_back(l.level);
  const int columns = 10;
  // Rounds up to whole rows: 23 pictures give (23 + 9) / 10 = 3. At least one row is kept, so the
  // canvas size and the layout stay valid without pictures.
  const int rows = std::max(1, (static_cast<int>(shown.size()) + columns - 1) / columns);
  std::ostringstream gp;
  // A cell is 130 x 250 pixels, with 60 more in height for the title. The top margin is a fraction
  // of the height, worked out to leave 50 pixels whatever the number of rows: for 3 rows, 1 - 50 /
  // 810, about 0.938.
  gp << "set terminal pngcairo size " << columns * 130 << "," << rows * 250 + 60
     << " font 'DejaVu Sans,11'\n"
     << "set output 'levels.png'.part\n"
     << "unset border\nunset tics\nunset key\nset size ratio -1\n"
     << "set multiplot layout " << rows << "," << columns
     << " title 'The first frame of every campaign level' margins 0.005,0.995,0.005,"
     << (1.0 - 50.0 / (rows * 250 + 60)) << " spacing 0.004,0.025\n";
  for (int level : shown)
    gp << "set title 'level " << level << "' offset 0,-0.6\nplot '"
       << (fs::path(frames) / ThumbName(level)).string() << "' binary filetype=png with rgbimage\n";
  gp << "unset multiplot\nset output\n";
  return gp.str();
}

// Runs gnuplot on `script` in `dir`; false with the reason in `error`.
bool RunGnuplot(const fs::path& dir, const std::string& script, std::string& error) {
  // Pending output is written out before the fork, so the child doesn't start with a copy of it in
  // its buffers.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = "cannot start gnuplot";
    return false;
  }
  if (pid == 0) {
    // Only the child changes folder, so the script's relative file names resolve in the report's
    // folder while the parent stays where it was. The exit codes tell the cases apart: 126 when
    // the folder can't be entered, 127 when gnuplot can't be started, which becomes the "not
    // installed" message below.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execlp("gnuplot", "gnuplot", "-e", "part='.part'", script.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = WIFEXITED(status) && WEXITSTATUS(status) == 127
              ? "gnuplot is not installed (scripts/install-deps.sh installs it)"
              : "gnuplot failed on " + script;
  return false;
}

// Moves each drawn `name`.part onto `name`; false when one is missing.
bool TakeCharts(const fs::path& dir, std::initializer_list<const char*> names) {
  // Each name is tried even after one has failed, so a missing picture doesn't hold back the
  // others. The rename replaces the picture of an earlier report.
  bool all = true;
  for (const char* name : names) {
    std::error_code ec;
    fs::rename(dir / (std::string(name) + ".part"), dir / name, ec);
    all = all && !ec;
  }
  return all;
}

bool WriteText(const fs::path& file, const std::string& bytes) {
  std::string error;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (atomic_file::Write(file, {data, bytes.size()}, error)) return true;
  std::fprintf(stderr, "balance: %s: %s\n", file.string().c_str(), error.c_str());
  return false;
}

}  // namespace

// The body runs while the scratch Runtime exists, and it isn't run at all when no folder can be
// made, so callers need a sensible result for that case. The inner block ends the Runtime before
// its folder is removed; otherwise the game could still be using files there.
void InScratchGame(const std::function<void()>& body) {
  const std::string made = MakeTempFolder("springshot-balance");
  if (made.empty()) return;
  {
    RuntimeOptions options;
    options.dataDir = made + "/data";
    options.cacheDir = made + "/cache";
    options.headless = true;
    options.inMemoryPrefs = true;
    Runtime runtime(options);
    body();
  }
  std::error_code ec;
  fs::remove_all(made, ec);
}

// Takes "5" as levels 5 to 5 and "3-7" as 3 to 7, and refuses "7-3", "3-" and "0". The options are
// set only once the whole text has been accepted, so a failure leaves them as they were.
Result<void> ParseLevelRange(const std::string& text, BalanceOptions& options) {
  // Whole numbers from 1 that fit an int: no sign, no blanks, nothing after them.
  auto number = [](std::string_view digits, int& out) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // from_chars takes a leading minus by itself, so the first character is checked to be a digit;
    // that turns away the second half of "1--5". The end test refuses text after the number, as in
    // "3x".
    return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits.front())) &&
           ec == std::errc() && end == digits.data() + digits.size() && out >= 1;
  };
  const std::string_view range = text;
  const size_t dash = range.find('-');
  const bool single = dash == std::string_view::npos;
  int a = 0, b = 0;
  if (!number(range.substr(0, dash), a) ||
      (!single && (!number(range.substr(dash + 1), b) || b < a)))
    return Fail("\"" + text + "\" is not a level range such as 1-10");
  options.firstLevel = a;
  options.lastLevel = single ? a : b;
  return Ok();
}

bool WriteBalanceReport(const std::vector<LevelSummary>& levels, const BalanceOptions& options,
                        const std::string& frames) {
  std::error_code ec;
  fs::create_directories(options.out, ec);
  const fs::path dir(options.out);
  // The simulation works from the measured runs, so its tables and charts cover just the levels
  // given here.
  const Economy economy = SimulateEconomy(levels);

  std::ostringstream md;
  md << "# Balance report\n\n"
     << "Autoplayed campaign levels " << options.firstLevel << " to " << options.lastLevel << ", "
     << options.runs << " runs per level and skill (seeds 1 to " << options.runs
     << "), made by `springshot --balance`. Race length is game time until the race is decided "
        "(the first racer dunks into its last basket), in seconds; win is the share of runs in "
        "which the player finished before the rival (level 1 has no rival); dunk rate is dunks "
        "per throw. Each run is played through the game's screens from a fresh profile at that "
        "level; a player finishes a level by winning it within "
     << options.timeLimit << " s.\n\n"
     << "![race length and win rate per level](balance.png)\n\n"
     << "The data beside the charts: [levels.csv](levels.csv) (per level and skill: runs, "
        "finished, won, win %, median and 90th-percentile race in game seconds, dunk %, gems "
        "per won run, mean whole run in game seconds with menus and screens), "
        "[economy.csv](economy.csv) (per level and skill: gems earned, gems saved, hours "
        "played), [items.csv](items.csv) and [skills.csv](skills.csv) (the economy tables "
        "below). [charts.gp](charts.gp) draws the charts from them again (`gnuplot charts.gp` "
        "in this folder).\n\n"
     << "| level | perfect median | perfect p90 | perfect win | good median | good p90 | good "
        "win | good dunk rate | poor median | poor win | poor dunk rate |\n"
     << "|---|---|---|---|---|---|---|---|---|---|---|\n";
  std::vector<int> unfinishable;
  for (const LevelSummary& l : levels) {
    const auto& p = l.skills[0];
    const auto& g = l.skills[1];
    const auto& o = l.skills[2];
    md << "| " << l.level << " | " << Seconds(p.median) << " | " << Seconds(p.p90) << " | "
       << Percent(p.won, p.runs) << " | " << Seconds(g.median) << " | " << Seconds(g.p90) << " | "
       << Percent(g.won, g.runs) << " | " << Percent(g.dunks, g.throws) << " | "
       << Seconds(o.median) << " | " << Percent(o.won, o.runs) << " | "
       << Percent(o.dunks, o.throws) << " |\n";
    if (l.unfinishable()) unfinishable.push_back(l.level);
  }
  md << "\nLevels a perfect player cannot finish: ";
  if (unfinishable.empty()) md << "none";
  for (size_t i = 0; i < unfinishable.size(); ++i) md << (i ? ", " : "") << unfinishable[i];
  md << ".\n";

  md << "\n## Economy\n\n"
     << "Each skill plays the levels above in order, every level until it is won (a level that "
        "no run won is skipped with the lose screen's ad after "
     << Economy::kTriesBeforeSkip
     << " lost runs), each run as long as the report's runs and paying what they paid (the "
        "win's gems with the plain claim). At the menu it takes what the game offers: the "
        "campaign chest at levels 4, 7, 10, ... by its ad, both spins of the lucky wheel from "
        "the lucky level on, the daily reward a minute into the first session and then once "
        "a day, a day being "
     << Fixed(Economy::kPlayMinutesPerDay, 0)
     << " minutes of play. It never spends. A new player starts with " << economy.startGems
     << " gems.\n\n"
     << "![gems saved and earned per level](economy.png)\n\n"
     << "| player | gems per level | gems per hour | hours for the levels | wheel spins | spins "
        "that paid nothing |\n|---|---|---|---|---|---|\n";
  for (int k = 0; k < 3; ++k)
    md << "| " << kSkillNames[k] << " | " << Fixed(economy.GemsPerLevel(k), 1) << " | "
       << Fixed(economy.GemsPerHour(k), 0) << " | "
       << Fixed(economy.levels.empty() ? 0 : economy.levels.back().hours[k], 2) << " | "
       << economy.spins[k] << " | " << economy.emptySpins[k] << " ("
       << Percent(economy.emptySpins[k], economy.spins[k]) << ") |\n";
  md << "\nWith every item owned, " << economy.longRunEmptySpins << " of " << economy.longRunSpins
     << " further spins (" << Percent(economy.longRunEmptySpins, economy.longRunSpins)
     << ") pay nothing: the wheel pays an owned item as its price in gems.\n\n"
     << "| item | price (gems) | tables | the good player gets it after level | the good "
        "player can first afford it after level |\n|---|---|---|---|---|\n";
  for (const Economy::Item& item : economy.items)
    md << "| " << item.code << " | " << item.cost << " | " << item.tables << " | "
       << (item.givenAtLevel ? std::to_string(item.givenAtLevel) : "-") << " | "
       << (item.affordableAtLevel ? std::to_string(item.affordableAtLevel) : "-") << " |\n";

  // Stops at the first file that can't be written, and the report then fails as a whole. The
  // charts' script is among them because gnuplot runs it from this folder.
  bool ok = WriteText(dir / "levels.csv", LevelsCsv(levels)) &&
            WriteText(dir / "economy.csv", EconomyCsv(economy)) &&
            WriteText(dir / "items.csv", ItemsCsv(economy)) &&
            WriteText(dir / "skills.csv", SkillsCsv(economy)) &&
            WriteText(dir / "charts.gp", ChartScript(options));
  if (!ok) return false;
  std::string error;
  // Missing charts don't fail the report: the reason goes into the Markdown and the CSV remains.
  // As the pictures are drawn under .part names, a failed gnuplot run leaves earlier ones
  // untouched.
  if (!RunGnuplot(dir, "charts.gp", error) || !TakeCharts(dir, {"balance.png", "economy.png"})) {
    std::fprintf(stderr, "balance: charts not drawn: %s\n", error.c_str());
    md << "\nThe charts were not drawn: " << error << ".\n";
  }

  md << "\n## Levels at a glance\n\n";
  std::vector<int> shown;
  if (!frames.empty()) {
    // This script lives with the frames and is thrown away with them, unlike charts.gp, because
    // the pictures it names don't outlast the report.
    const fs::path script = fs::path(frames) / "sheet.gp";
    const bool written = WriteText(script, SheetScript(levels, frames, shown));
    // The charts' failure may still be in here and would otherwise be given as the reason for a
    // missing sheet.
    error.clear();
    if (shown.empty() || !written || !RunGnuplot(dir, script.string(), error) ||
        !TakeCharts(dir, {"levels.png"})) {
      if (error.empty()) error = "no level's first frame could be drawn";
      std::fprintf(stderr, "balance: no contact sheet: %s\n", error.c_str());
      // Emptying the list makes the text below say that there is no sheet, even when frames were
      // drawn but gnuplot failed.
      shown.clear();
    }
  }
  if (shown.empty())
    md << "No contact sheet this time (the levels' first frames are drawn off screen when the "
          "report is made on a machine that can draw).\n";
  else
    md << "The first frame of each level's race, drawn off screen (" << shown.size()
       << " levels):\n\n![the first frame of every level](levels.png)\n";
  return WriteText(dir / "balance.md", md.str());
}

// Returns 0 when all went well, 1 when the report was written but a perfect player cannot finish
// some level, and 2 when the range is wrong or the work could not be done.
int RunBalance(const BalanceOptions& requested) {
  BalanceOptions options = requested;
  const int count = CampaignLevels();
  // A last level of 0 or less means up to the campaign's end. The message below prints the range
  // as it was asked for, not as filled in here.
  if (options.lastLevel <= 0) options.lastLevel = count;
  if (options.firstLevel < 1 || options.firstLevel > options.lastLevel ||
      options.lastLevel > count) {
    std::fprintf(stderr, "balance: no campaign levels in %d-%d (the campaign has %d)\n",
                 requested.firstLevel, requested.lastLevel, count);
    return 2;
  }
  // Without a number of jobs there is one for each processor online; the lower bound of 1 also
  // covers sysconf returning -1.
  const int jobs = options.jobs > 0
                       ? options.jobs
                       : std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
  struct Worker {
    int level;
    int fd;
    std::string lines;
  };
  std::map<pid_t, Worker> running;
  // The levels' first frames, for the contact sheet; thrown away after the report.
  const std::string frames = MakeTempFolder("springshot-frames");
  std::map<int, std::string> results;
  int next = options.firstLevel;
  const int total = options.lastLevel - options.firstLevel + 1;
  std::fflush(stdout);
  std::fflush(stderr);
  // Goes on until no level is left to start and no worker is running. With levels 1 to 10 and 4
  // jobs, levels 1 to 4 start first, and further ones follow as finished workers leave places
  // free.
  while (next <= options.lastLevel || !running.empty()) {
    while (next <= options.lastLevel && static_cast<int>(running.size()) < jobs) {
      int pipeFds[2];
      if (::pipe(pipeFds) != 0) return 2;
      const pid_t pid = ::fork();
      if (pid < 0) return 2;
      // The child has its own copy of next, which still names its level because the parent counts
      // on only after the fork. It leaves by _exit, so it never runs on into the parent's loop or
      // its exit handlers.
      if (pid == 0) {
        ::close(pipeFds[0]);
        Log::SetStderr(false);
        PlayLevel(next, options, frames, pipeFds[1]);
        ::close(pipeFds[1]);
        ::_exit(0);
      }
      ::close(pipeFds[1]);
      // The parent has just closed its copy of the write end, and later workers are forked without
      // it. This worker thus holds the last one, and the read below sees the end of the pipe when
      // the worker exits, even by a crash.
      running[pid] = {next, pipeFds[0], {}};
      ++next;
    }
    // Read every worker's pipe until it closes, then reap it.
    for (auto it = running.begin(); it != running.end();) {
      char buffer[4096];
      // Waits until this worker sends something or ends. A block can stop in the middle of a line,
      // so the text is only gathered here and parsed once it is complete.
      const ssize_t n = ::read(it->second.fd, buffer, sizeof buffer);
      if (n > 0) {
        it->second.lines.append(buffer, static_cast<size_t>(n));
        ++it;
        continue;
      }
      ::close(it->second.fd);
      int status = 0;
      ::waitpid(it->first, &status, 0);
      // A failed worker is reported, but the runs it sent before are still kept and summarised.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "balance: the worker of level %d failed\n", it->second.level);
      results[it->second.level] = std::move(it->second.lines);
      if (options.progress) {
        std::printf("balance: level %d done (%zu of %d)\n", it->second.level, results.size(),
                    total);
        std::fflush(stdout);
      }
      it = running.erase(it);
    }
  }
  std::vector<LevelSummary> levels;
  std::vector<int> unfinishable;
  // The map is ordered by level, so the summaries come out in campaign order whichever worker
  // ended first; the economy plays the levels in that order.
  for (const auto& [level, lines] : results) {
    levels.push_back(Summarise(level, lines));
    if (levels.back().unfinishable()) unfinishable.push_back(level);
  }
  const bool written = WriteBalanceReport(levels, options, frames);
  std::error_code ec;
  // The frames can go only now, as the contact sheet was drawn from them, and they go whether or
  // not the report was written.
  if (!frames.empty()) fs::remove_all(frames, ec);
  if (!written) {
    std::fprintf(stderr, "balance: cannot write the report into %s\n", options.out.c_str());
    return 2;
  }
  std::printf("balance: report in %s/balance.md, its charts and CSV\n", options.out.c_str());
  for (int level : unfinishable)
    std::fprintf(stderr, "balance: a perfect player cannot finish level %d\n", level);
  return unfinishable.empty() ? 0 : 1;
}

}  // namespace ss

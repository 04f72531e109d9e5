// The balancing report on the shipped campaign: a short run over three levels, and the
// report's text for made-up summaries.
#include "autoplay/Balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "TestRuntime.h"

namespace ss::test {
namespace {

std::vector<std::string> TableRows(const std::string& report) {
  std::vector<std::string> rows;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, std::regex(R"(\| \d+ \|.*)"))) rows.push_back(line);
  return rows;
}

// The PNG's width and height from its header, or zeros when it is not a PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

// A CSV file as rows of cells, the header first.
using Csv = std::vector<std::vector<std::string>>;
Csv ReadCsv(const std::filesystem::path& file) {
  Csv rows;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

// The cell of `row` under the header's `name`; "?" when there is no such column.
std::string Cell(const Csv& csv, size_t row, const std::string& name) {
  const auto& header = csv.at(0);
  const auto at = std::find(header.begin(), header.end(), name);
  if (at == header.end() || row >= csv.size()) return "?";
  const size_t column = static_cast<size_t>(at - header.begin());
  return column < csv[row].size() ? csv[row][column] : "?";
}

// A report of made-up levels first..last, 4 runs each, into `out`.
BalanceOptions MadeUpOptions(int first, int last, const std::string& out) {
  BalanceOptions options;
  options.firstLevel = first;
  options.lastLevel = last;
  options.runs = 4;
  options.out = out;
  return options;
}
// Every level of the options' range with the same figures for every skill.
std::vector<LevelSummary> MadeUpLevels(const BalanceOptions& options, LevelSummary::Skill skill) {
  std::vector<LevelSummary> levels;
  for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
    levels.emplace_back().level = level;
    for (auto& s : levels.back().skills) s = skill;
  }
  return levels;
}

TEST(BalanceTest, ThreeShippedLevelsAreReportedAndAPerfectPlayerFinishesEach) {
  TempDir dir;
  BalanceOptions options;
  options.firstLevel = 2;
  options.lastLevel = 4;
  options.runs = 2;
  options.jobs = 3;
  options.out = (dir.path() / "report").string();
  options.progress = false;
  ASSERT_EQ(RunBalance(options), 0);

  const std::string report = ReadFile(dir.path() / "report/balance.md");
  const std::vector<std::string> rows = TableRows(report);
  ASSERT_EQ(rows.size(), 3u) << report;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i]);
    EXPECT_EQ(rows[i].rfind("| " + std::to_string(2 + i) + " |", 0), 0u);
    // Eleven columns: level, then median, p90 and win rate per skill, dunk rates.
    EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), '|'), 12);
    // A perfect player's race takes game time and ends before the limit.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(rows[i], m, std::regex(R"(^\| \d+ \| ([0-9.]+) \| ([0-9.]+) \|)")));
    EXPECT_GT(std::stod(m[1]), 5.0);
    EXPECT_LT(std::stod(m[2]), options.timeLimit);
  }
  EXPECT_NE(report.find("Levels a perfect player cannot finish: none."), std::string::npos);
  EXPECT_NE(report.find("(balance.png)"), std::string::npos);
  const auto [width, height] = PngSize(ReadFile(dir.path() / "report/balance.png"));
  EXPECT_GT(width, 3 * 10);
  EXPECT_GT(height, 100);

  // The data beside the table, a line a level, and the charts gnuplot drew from it.
  const Csv levels = ReadCsv(dir.path() / "report/levels.csv");
  ASSERT_EQ(levels.size(), 4u);
  for (size_t row = 1; row < levels.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(levels, row, "level"), std::to_string(1 + row));
    EXPECT_EQ(Cell(levels, row, "perfect_finished"), "2");
    EXPECT_GT(std::stod(Cell(levels, row, "good_median_s")), 5.0);
    EXPECT_GT(std::stod(Cell(levels, row, "perfect_gems_per_win")), 0) << "a win pays";
  }
  EXPECT_EQ(ReadCsv(dir.path() / "report/economy.csv").size(), 4u);
  for (const char* chart : {"economy.png", "levels.png"}) {
    SCOPED_TRACE(chart);
    const auto [w, h] = PngSize(ReadFile(dir.path() / "report" / chart));
    EXPECT_GT(w, 300);
    EXPECT_GT(h, 200);
  }
  EXPECT_NE(report.find("(levels.png)"), std::string::npos);
  EXPECT_NE(report.find("(3 levels)"), std::string::npos) << "every level's first frame";
  EXPECT_EQ(report.find("not drawn"), std::string::npos);
}

// Two made-up levels: the CSV carries the table's figures, and the economy counts what the
// runs paid and how long they took.
TEST(BalanceTest, TheCsvCarriesTheFiguresAndTheEconomyAddsThemUp) {
  TempDir dir;
  const BalanceOptions options = MadeUpOptions(1, 2, dir.str());
  // 4 runs, 2 won (so 2 tries a win), 12 gems a won run, 30 s a won run, 20 s a lost one.
  std::vector<LevelSummary> levels = MadeUpLevels(options, {4, 4, 2, 10, 5, 20, 30, 24, 0, 60, 40});
  levels[1].skills[2].won = 0;  // the poor player never wins level 2: skipped after 3 tries
  levels[1].skills[2].gemsWon = 0;
  levels[1].skills[2].playedLost = 80;
  ASSERT_TRUE(WriteBalanceReport(levels, options));

  const Csv csv = ReadCsv(dir.path() / "levels.csv");
  const Csv economy = ReadCsv(dir.path() / "economy.csv");
  ASSERT_EQ(csv.size(), 3u);
  ASSERT_EQ(economy.size(), 3u);
  struct Case {
    const Csv& file;
    size_t row;
    const char* column;
    const char* value;
  };
  const Case cases[] = {
      {csv, 1, "good_win_pct", "50.0"},
      {csv, 1, "good_median_s", "20.00"},
      {csv, 1, "good_dunk_pct", "50.0"},
      {csv, 1, "good_gems_per_win", "12.0"},
      {csv, 1, "good_run_s", "25.0"},
      {csv, 2, "poor_gems_per_win", ""},  // no win, no figure
      // A level: one lost run of 20 s and one won of 30 s; 12 gems. No chest before level 4,
      // no wheel before the lucky level, no daily reward in the first minute.
      {economy, 1, "good_gems", "12.0"},
      {economy, 1, "good_hours", "0.014"},
      {economy, 2, "perfect_hours", "0.028"},
      // The poor player's level 2: three lost runs of 20 s.
      {economy, 2, "poor_hours", "0.031"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " of row " + std::to_string(c.row));
    EXPECT_EQ(Cell(c.file, c.row, c.column), c.value);
  }
  const double saved1 = std::stod(Cell(economy, 1, "good_saved"));
  const double saved2 = std::stod(Cell(economy, 2, "good_saved"));
  const double earned2 = std::stod(Cell(economy, 2, "good_gems"));
  EXPECT_DOUBLE_EQ(saved2 - saved1, earned2);
  EXPECT_GE(earned2, 12.0) << "the win, and the daily reward a minute in";

  const Csv skills = ReadCsv(dir.path() / "skills.csv");
  ASSERT_EQ(skills.size(), 5u) << "three skills and the long run";
  EXPECT_EQ(Cell(skills, 4, "player"), "every item owned");
  const std::string report = ReadFile(dir.path() / "balance.md");
  EXPECT_NE(report.find("| good | "), std::string::npos) << report;
  EXPECT_NE(report.find("| Character1 | 120 | chest |"), std::string::npos) << report;
}

// What the campaign's difficulty curve must be, read off a report's levels.csv: the faults
// found, in words, none when the curve is as designed. The good player wins at least 95 % of
// levels 2-10, its win rate over each block of ten levels falls gently (never more than 15
// points from one block to the next, never rising by more than 10) to 60-80 % on levels
// 91-100, and it never wins less than 30 % of one level; its median race grows from about
// 15 s on the first block to about 40 s on the last, block by block; the poor player wins at
// least half of each of levels 2-5; the perfect player wins every run of every level.
std::vector<std::string> CurveFaults(const Csv& levels) {
  std::vector<std::string> faults;
  auto number = [&](size_t row, const char* column) {
    return std::stod(Cell(levels, row, column));
  };
  if (levels.size() != 101)
    return {"the report has " + std::to_string(levels.size() - 1) + " levels, not 100"};
  double firstWon = 0, firstRuns = 0;
  std::vector<double> blockWin, blockMedian;
  for (size_t block = 0; block < 10; ++block) {
    double won = 0, runs = 0;
    std::vector<double> medians;
    for (size_t row = block * 10 + 1; row <= block * 10 + 10; ++row) {
      const std::string level = Cell(levels, row, "level");
      won += number(row, "good_won");
      runs += number(row, "good_runs");
      medians.push_back(number(row, "good_median_s"));
      if (row >= 2 && row <= 10) {
        firstWon += number(row, "good_won");
        firstRuns += number(row, "good_runs");
      }
      if (number(row, "good_win_pct") < 30)
        faults.push_back("good wins under 30 % of level " + level);
      if (number(row, "perfect_won") < number(row, "perfect_runs"))
        faults.push_back("perfect loses on level " + level);
      if (row >= 2 && row <= 5 && number(row, "poor_win_pct") < 50)
        faults.push_back("poor wins under half of level " + level);
    }
    std::sort(medians.begin(), medians.end());
    blockWin.push_back(100 * won / runs);
    blockMedian.push_back((medians[4] + medians[5]) / 2);
  }
  if (100 * firstWon / firstRuns < 95) faults.push_back("good wins under 95 % of levels 2-10");
  for (size_t block = 1; block < 10; ++block) {
    const std::string name =
        "block " + std::to_string(block * 10 + 1) + "-" + std::to_string(block * 10 + 10);
    if (blockWin[block] < blockWin[block - 1] - 15)
      faults.push_back(name + ": the good win rate drops steeply");
    if (blockWin[block] > blockWin[block - 1] + 10)
      faults.push_back(name + ": the good win rate rises");
    if (blockMedian[block] < blockMedian[block - 1] - 3)
      faults.push_back(name + ": the races get shorter");
  }
  if (blockWin[9] < 60 || blockWin[9] > 80)
    faults.push_back("good wins outside 60-80 % of levels 91-100");
  if (blockMedian[0] < 12 || blockMedian[0] > 20)
    faults.push_back("the first block's median race is not about 15 s");
  if (blockMedian[9] < 35 || blockMedian[9] > 48)
    faults.push_back("the last block's median race is not about 40 s");
  return faults;
}

// A made-up levels.csv: the good player's win rate and median race for each level, the other
// skills winning every run.
Csv MadeUpCurve(const std::function<std::pair<int, double>(int)>& good) {
  Csv csv{{"level", "perfect_runs", "perfect_won", "good_runs", "good_won", "good_win_pct",
           "good_median_s", "poor_win_pct"}};
  for (int level = 1; level <= 100; ++level) {
    const auto [won, median] = good(level);
    csv.push_back({std::to_string(level), "10", "10", "10", std::to_string(won),
                   std::to_string(won * 10), std::to_string(median), "60"});
  }
  return csv;
}

TEST(BalanceTest, TheCurveCheckFindsAFlatOrBrokenCampaign) {
  // A rising saw-tooth: 100 % down to 70 %, 15 s up to 40 s.
  auto rising = [](int level) {
    const int block = (level - 1) / 10;
    return std::pair<int, double>{level <= 10 ? 10 : 10 - block / 3,
                                  15 + 2.8 * block + (level % 5)};
  };
  EXPECT_TRUE(CurveFaults(MadeUpCurve(rising)).empty());
  // The campaign as it was: the same win rate and race length from the first level to the last.
  const auto flat = CurveFaults(MadeUpCurve([](int) { return std::pair<int, double>{9, 22}; }));
  EXPECT_EQ(flat, (std::vector<std::string>{"good wins under 95 % of levels 2-10",
                                            "good wins outside 60-80 % of levels 91-100",
                                            "the first block's median race is not about 15 s",
                                            "the last block's median race is not about 40 s"}));
  // One level the good player can hardly win, one a perfect player loses, a cliff.
  Csv broken = MadeUpCurve(rising);
  broken[57][4] = "2", broken[57][5] = "20";
  broken[63][2] = "9";
  for (int level = 51; level <= 60; ++level) broken[level][4] = "4";
  const auto faults = CurveFaults(broken);
  EXPECT_NE(std::find(faults.begin(), faults.end(), "good wins under 30 % of level 57"),
            faults.end());
  EXPECT_NE(std::find(faults.begin(), faults.end(), "perfect loses on level 63"), faults.end());
  EXPECT_NE(std::find(faults.begin(), faults.end(), "block 51-60: the good win rate drops steeply"),
            faults.end());
}

// The report in docs/balance, as shipped: the campaign's curve holds, every level is reported,
// and the wheel pays nothing on fewer than half of its spins, in the campaign and once every
// item is owned.
TEST(BalanceTest, TheShippedReportMeetsItsTargets) {
  const std::filesystem::path docs =
      std::filesystem::path(SPRINGSHOT_ASSETS_DIR).parent_path() / "docs/balance";
  const Csv levels = ReadCsv(docs / "levels.csv");
  ASSERT_GE(levels.size(), 101u) << "a line for each of the hundred levels";
  for (size_t row = 1; row < levels.size(); ++row) {
    SCOPED_TRACE("level " + Cell(levels, row, "level"));
    EXPECT_EQ(Cell(levels, row, "level"), std::to_string(row));
    EXPECT_GE(std::stoi(Cell(levels, row, "perfect_runs")), 10);
    EXPECT_EQ(Cell(levels, row, "perfect_finished"), Cell(levels, row, "perfect_runs"));
  }
  for (const std::string& fault : CurveFaults(levels)) ADD_FAILURE() << fault;
  const Csv skills = ReadCsv(docs / "skills.csv");
  ASSERT_EQ(skills.size(), 5u);
  for (size_t row = 1; row < skills.size(); ++row) {
    SCOPED_TRACE(Cell(skills, row, "player"));
    const int spins = std::stoi(Cell(skills, row, "wheel_spins"));
    const int empty = std::stoi(Cell(skills, row, "wheel_empty_spins"));
    EXPECT_GT(spins, 0);
    EXPECT_LT(2 * empty, spins);
    if (row < 4) {
      EXPECT_GT(std::stod(Cell(skills, row, "gems_per_hour")), 0);
    }
  }
  for (const char* file : {"balance.png", "economy.png", "levels.png", "charts.gp"})
    EXPECT_TRUE(std::filesystem::exists(docs / file)) << file;
}

TEST(BalanceTest, TheReportNamesTheLevelsAPerfectPlayerCannotFinish) {
  TempDir dir;
  const BalanceOptions options = MadeUpOptions(7, 9, dir.str());
  std::vector<LevelSummary> levels = MadeUpLevels(options, {4, 4, 2, 10, 5, 20, 30});
  levels[1].skills[0].finished = 3;
  levels[2].skills[0].finished = 0;
  EXPECT_FALSE(levels[0].unfinishable());
  EXPECT_TRUE(levels[1].unfinishable());
  ASSERT_TRUE(WriteBalanceReport(levels, options));
  const std::string report = ReadFile(dir.path() / "balance.md");
  EXPECT_NE(report.find("Levels a perfect player cannot finish: 8, 9."), std::string::npos);
  // Win rate and dunk rate as shares of the runs and throws.
  EXPECT_NE(report.find("| 7 | 20.0 | 30.0 | 50% | 20.0 | 30.0 | 50% | 50% |"), std::string::npos)
      << report;
}

TEST(BalanceTest, LevelRangesAreReadOrRefused) {
  struct Case {
    const char* text;
    bool ok;
    int first, last;
  } cases[] = {{"1-10", true, 1, 10},
               {"5", true, 5, 5},
               {"3-3", true, 3, 3},
               {"10-1", false, 0, 0},
               {"0-4", false, 0, 0},
               {"a-b", false, 0, 0},
               {"2-", false, 0, 0},
               {"1-5x", false, 0, 0},
               {"", false, 0, 0},
               {"-3", false, 0, 0},
               {"+2-4", false, 0, 0},
               {"2- 4", false, 0, 0},
               {"1-99999999999", false, 0, 0},
               {"99999999999", false, 0, 0},
               {"4-4-4", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BalanceOptions options;
    Result<void> read = ParseLevelRange(c.text, options);
    EXPECT_EQ(read.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(read.error(), "\"" + std::string(c.text) + "\" is not a level range such as 1-10");
      continue;
    }
    EXPECT_EQ(options.firstLevel, c.first);
    EXPECT_EQ(options.lastLevel, c.last);
  }
}

}  // namespace
}  // namespace ss::test

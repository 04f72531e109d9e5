// The balancing report on the shipped campaign: a short run over three levels, and the
// report's text for made-up summaries.
#include "autoplay/Balance.h"

#include <gtest/gtest.h>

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
}

TEST(BalanceTest, TheReportNamesTheLevelsAPerfectPlayerCannotFinish) {
  TempDir dir;
  BalanceOptions options;
  options.firstLevel = 7;
  options.lastLevel = 9;
  options.runs = 4;
  options.out = dir.str();
  std::vector<LevelSummary> levels(3);
  for (int i = 0; i < 3; ++i) {
    levels[i].level = 7 + i;
    for (auto& s : levels[i].skills) s = {4, 4, 2, 10, 5, 20, 30};
  }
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
    EXPECT_EQ(ParseLevelRange(c.text, options), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(options.firstLevel, c.first);
    EXPECT_EQ(options.lastLevel, c.last);
  }
}

}  // namespace
}  // namespace ss::test

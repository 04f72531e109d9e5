/*
 * Turns the autoplay totals of a run of levels into three careers, one per skill, each played over
 * the profile of its own scratch game. SimulateEconomy sizes the rows first, because Play writes
 * them by index. Play walks the levels in the order given, works out an average player's gems and
 * seconds, then lets the menu add its rewards to the same figures. The middle skill also notes
 * which item came when, and its game stays open for the price table and the long wheel test.
 */
#include "autoplay/Economy.h"

#include <map>

#include "config/PimConfig.h"
#include "profile/Profile.h"
#include "rewards/PimReward.h"
#include "rewards/Rewards.h"

namespace ss {

namespace {

using Type = RewardModel::RewardType;

struct Player {
  int skill = 0;
  Economy& economy;
  double gems = 0;     // saved
  double seconds = 0;  // played
  double nextDaily = 60;
  int luckyLevel = 10;
  std::map<std::string, int>* given = nullptr;  // good player: item code -> level

  // Takes one reward: gems are saved, an item joins the profile.
  void Take(const RewardModel& reward, int level, double& earned) {
    // Gems go into both the career's total and the level's own figure, so a row's total stays the
    // starting gems plus the rows so far. Add runs before `given` is looked at, so items join the
    // profile for the skills that keep no record too.
    if (reward.rewardType == Type::Gem) {
      gems += reward.value;
      earned += reward.value;
    } else if (RewardModel::IsItem(reward.rewardType) && Profile::Items::Add(reward) && given) {
      // emplace leaves an existing entry alone, so the first level that gave the item stands.
      given->emplace(Profile::Items::GenerateSku(reward), level);
    }
  }

  // What the menu offers after `level` is won: the chest, the wheel, the daily reward.
  void AtTheMenu(int level, double& earned) {
    const int next = level + 1;
    // Winning level 3 makes next 4 and (4 - 1) % 3 is 0, so chests follow levels 3, 6, 9.
    if ((next - 1) % 3 == 0) Take(Rewards::GetCampaignReward(), level, earned);
    if (next >= luckyLevel) {
      for (int spin = 0; spin < 2; ++spin) {
        const RewardModel& prize = Rewards::GetLuckySpinReward();
        ++economy.spins[skill];
        if (prize.rewardType == Type::Empty) ++economy.emptySpins[skill];
        Take(prize, level, earned);
      }
      const int interval = PimConfig::ABTest::LuckyLevelInterval();
      // Integer division moves to the first multiple past next: with an interval of 5, both 10 and
      // 12 lead to 15.
      luckyLevel = (next / interval + 1) * interval;
    }
    // A long level can pass several days. With a day of 1200 seconds, a player at 2500 takes the
    // rewards due at 60, 1260 and 2460.
    for (; seconds >= nextDaily; nextDaily += Economy::kPlayMinutesPerDay * 60)
      Take(Rewards::GetDailyRewards(1).at(0), level, earned);
  }
};

void Play(int skill, const std::vector<LevelSummary>& levels, Economy& economy,
          std::map<std::string, int>* given) {
  Profile::StartFirstSession();
  Player player{skill, economy};
  player.gems = economy.startGems = Profile::Gems();
  player.luckyLevel = Profile::LuckyLevel();
  player.given = given;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSummary::Skill& s = levels[i].skills[skill];
    Economy::Level& row = economy.levels[i];
    double earned = 0;
    if (s.runs > 0) {
      const int lost = s.runs - s.won;
      const double lostSeconds = lost > 0 ? s.playedLost / lost : 0;
      const double lostGems = lost > 0 ? static_cast<double>(s.gemsLost) / lost : 0;
      if (s.won > 0) {
        // 4 wins in 10 runs make 2.5 tries a win: one average won run plus 1.5 average lost ones.
        // With no losses tries is 1 and the lost share drops out.
        const double tries = static_cast<double>(s.runs) / s.won;
        earned = static_cast<double>(s.gemsWon) / s.won + (tries - 1) * lostGems;
        player.seconds += s.playedWon / s.won + (tries - 1) * lostSeconds;
      } else {
        earned = Economy::kTriesBeforeSkip * lostGems;
        player.seconds += Economy::kTriesBeforeSkip * lostSeconds;
      }
      player.gems += earned;
    }
    // Comes after the level's seconds are added, since they decide which daily rewards are due. A
    // level without runs still gets its menu.
    player.AtTheMenu(levels[i].level, earned);
    row.gems[skill] = earned;
    row.totalGems[skill] = player.gems;
    row.hours[skill] = player.seconds / 3600;
  }
}

// Every item of the three tables once, with its price and the tables that hold it.
std::vector<Economy::Item> TableItems() {
  std::map<std::string, Economy::Item> items;
  const auto& t = PimReward::Instance();
  const std::pair<const std::vector<RewardModel>*, const char*> lists[] = {
      {&t.campaignRewards, "chest"}, {&t.dailyRewards, "daily"}, {&t.luckySpinRewards, "wheel"}};
  for (const auto& [list, name] : lists)
    for (const RewardModel& r : *list) {
      if (!RewardModel::IsItem(r.rewardType)) continue;
      // The map makes an empty entry for a new code, and the empty code below marks it as not yet
      // priced. The result comes out sorted by code.
      Economy::Item& item = items[Profile::Items::GenerateSku(r)];
      if (item.code.empty()) {
        item.code = Profile::Items::GenerateSku(r);
        item.cost = r.cost;  // the chest comes first: its price is the one a player pays
      }
      if (item.tables.find(name) == std::string::npos)
        item.tables += (item.tables.empty() ? "" : ", ") + std::string(name);
    }
  std::vector<Economy::Item> out;
  for (auto& [code, item] : items) out.push_back(item);
  return out;
}

}  // namespace

double Economy::GemsPerLevel(int skill) const {
  if (levels.empty()) return 0;
  return (levels.back().totalGems[skill] - startGems) / static_cast<double>(levels.size());
}

double Economy::GemsPerHour(int skill) const {
  // Also keeps a career without play time from dividing by zero.
  if (levels.empty() || levels.back().hours[skill] <= 0) return 0;
  return (levels.back().totalGems[skill] - startGems) / levels.back().hours[skill];
}

Economy SimulateEconomy(const std::vector<LevelSummary>& levels) {
  Economy economy;
  economy.levels.resize(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) economy.levels[i].level = levels[i].level;
  std::map<std::string, int> given;
  for (int skill = 0; skill < 3; ++skill)
    InScratchGame([&] {
      Play(skill, levels, economy, skill == 1 ? &given : nullptr);
      if (skill != 1) return;
      economy.items = TableItems();
      for (Economy::Item& item : economy.items) {
        if (auto it = given.find(item.code); it != given.end()) item.givenAtLevel = it->second;
        // Rows are in playing order, so the first total that reaches the price wins; an item
        // beyond the last total keeps 0.
        for (const Economy::Level& row : economy.levels)
          if (row.totalGems[1] >= item.cost) {
            item.affordableAtLevel = row.level;
            break;
          }
      }
      // The long run: every item owned, the wheel spun on.
      const auto& t = PimReward::Instance();
      for (const auto* list : {&t.campaignRewards, &t.dailyRewards, &t.luckySpinRewards})
        for (const RewardModel& r : *list)
          if (RewardModel::IsItem(r.rewardType)) Profile::Items::Add(r);
      // The prizes are counted but not taken, with counters apart from those of the careers.
      for (int i = 0; i < Economy::kLongRunSpins; ++i) {
        ++economy.longRunSpins;
        if (Rewards::GetLuckySpinReward().rewardType == Type::Empty) ++economy.longRunEmptySpins;
      }
    });
  return economy;
}

}  // namespace ss

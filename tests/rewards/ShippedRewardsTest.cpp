/*
 * Plays the shipped reward tables against the item templates on disk for a new player, so a change
 * of data alone can fail here. AllItems reads the item codes from the template folders, and the
 * tests compare them with what the draws bring, what the profile owns and what the tables name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "config/PimConfig.h"
#include "profile/Profile.h"
#include "profile/ProfileFixture.h"
#include "rewards/PimReward.h"
#include "rewards/Rewards.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

// The shipped tables against the shipped items, for a new player.
class ShippedRewardsTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    Profile::StartFirstSession();
  }
  // Every item code the game has templates for: "Character3" for Game/Players/3_*.json.
  static std::set<std::string> AllItems() {
    std::set<std::string> codes;
    // Pairs a folder with the prefix of its item codes; a new item type needs a row here or its
    // templates go unchecked.
    const std::pair<const char*, const char*> folders[] = {
        {"Game/Players", "Character"}, {"Game/Balls", "Ball"}, {"Game/Trampolines", "Trampoline"}};
    for (auto [folder, type] : folders)
      for (const auto& entry : std::filesystem::directory_iterator(
               std::filesystem::path(SPRINGSHOT_ASSETS_DIR) / "Resources" / folder)) {
        // Everything before the first underscore is the number. A name without one is taken whole,
        // extension included, because find then returns npos.
        const std::string name = entry.path().filename().string();
        codes.insert(type + name.substr(0, name.find('_')));
      }
    return codes;
  }
  static void Claim(const RewardModel& reward) {
    if (RewardModel::IsItem(reward.rewardType)) Profile::Items::Add(reward);
  }
};

TEST_F(ShippedRewardsTest, TheTablesHaveNoBrokenEntry) {
  EXPECT_EQ(PimReward::Instance().Validate(), std::vector<std::string>{});
  // An empty table would also validate without messages, hence the separate checks.
  EXPECT_FALSE(PimReward::Instance().campaignRewards.empty());
  EXPECT_FALSE(PimReward::Instance().dailyRewards.empty());
  EXPECT_FALSE(PimReward::Instance().luckySpinRewards.empty());
}

TEST_F(ShippedRewardsTest, EveryItemIsReachedWithinTheFirst30Levels) {
  // Only what the first 30 levels bring for sure: a chest every third level and both spins
  // of the wheel at each lucky level; no daily reward counted.
  const int firstLucky = PimConfig::ProfilePreset().luckyLevelInitial;
  const int luckyEvery = PimConfig::ABTest::LuckyLevelInterval();
  for (int level = 1; level <= 30; ++level) {
    if (level % 3 == 0) Claim(Rewards::GetCampaignReward());
    // The first condition is needed as well: with a first lucky level of 7 and an interval of 5,
    // level 2 gives -5 % 5 = 0 and would count.
    if (level >= firstLucky && (level - firstLucky) % luckyEvery == 0) {
      // Each prize is claimed before the next draw, so the second spin already sees the first one
      // as owned.
      Claim(Rewards::GetLuckySpinReward());
      Claim(Rewards::GetLuckySpinReward());
    }
  }
  for (const std::string& code : AllItems()) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(Profile::Items::Exist(code));
  }
}

TEST_F(ShippedRewardsTest, WithEveryItemOwnedNoTablePaysNothingHalfTheTime) {
  for (const std::string& code : AllItems()) {
    // Splits a code at its first digit: Ball12 gives Ball and 12.
    const auto digits = code.find_first_of("0123456789");
    const std::string type = code.substr(0, digits);
    const int value = std::stoi(code.substr(digits));
    const Type t = type == "Character" ? Type::Character
                   : type == "Ball"    ? Type::Ball
                                       : Type::Trampoline;
    // The cost of 1 does not matter: ownership goes by type and value.
    Profile::Items::Add(RewardModel{t, 1, value});
  }
  const int draws = 800;
  int emptySpins = 0, emptyChests = 0, emptyDays = 0;
  for (int i = 0; i < draws; ++i) {
    const RewardModel spin = Rewards::GetLuckySpinReward();
    emptySpins += spin.rewardType == Type::Empty ? 1 : 0;
    EXPECT_FALSE(RewardModel::IsItem(spin.rewardType)) << "every item is owned";
    const RewardModel chest = Rewards::GetCampaignReward();
    // Gems of zero or less count as paying nothing too, so a chest cannot pass just by having a
    // type other than Empty.
    emptyChests += chest.rewardType == Type::Empty || chest.value <= 0 ? 1 : 0;
    const RewardModel day = Rewards::GetDailyRewards(1).at(0);
    emptyDays += day.rewardType == Type::Empty || day.value <= 0 ? 1 : 0;
  }
  EXPECT_LT(emptySpins, draws / 2);
  // 800 draws go round eight entries 100 times, two of them empty: 200 = 800 / 4.
  EXPECT_LE(emptySpins, draws / 4) << "the wheel's two empty entries in eight";
  EXPECT_EQ(emptyChests, 0);
  EXPECT_EQ(emptyDays, 0);
}

TEST_F(ShippedRewardsTest, EveryTableEntryNamesAnItemThatExists) {
  const auto items = AllItems();
  const auto& t = PimReward::Instance();
  for (const auto* list : {&t.campaignRewards, &t.dailyRewards, &t.luckySpinRewards})
    for (const RewardModel& r : *list)
      if (RewardModel::IsItem(r.rewardType)) {
        const std::string code = Profile::Items::GenerateSku(r);
        EXPECT_TRUE(items.count(code)) << code << " has no template";
      }
}

}  // namespace
}  // namespace ss::test

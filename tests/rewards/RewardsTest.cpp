/*
 * Checks how rewards are drawn from the three tables and how the tables are validated. A draw
 * reads its table from the PimReward singleton and its cursor from the Profile, starts at cursor
 * modulo table size and moves the cursor by one, unless there is nothing to give. Campaign and
 * daily draws step over owned items, while the wheel pays an owned item as gems. Tables and
 * profile are shared state, so the fixture resets both before each test; the PimRewardRules tests
 * need neither.
 */
#include "rewards/Rewards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/PimConfig.h"
#include "profile/ProfileFixture.h"
#include "rewards/PimReward.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

// Takes the value before the cost, while RewardModel lists type, cost, value. The default cost of
// 100 shows up again as the gems the wheel pays for an owned item.
RewardModel Item(Type type, int value, int cost = 100) {
  return RewardModel{type, cost, value};
}
RewardModel Gems(int value) {
  return RewardModel{Type::Gem, 0, value};
}

// The profile of a new player (who owns Character0, Ball0 and Trampoline0) over tables the
// test fills in.
class RewardsTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    Profile::StartFirstSession();
    // The tables outlive a test, so entries left by an earlier one would leak into the draws.
    tables().campaignRewards.clear();
    tables().dailyRewards.clear();
    tables().luckySpinRewards.clear();
  }
  static PimReward& tables() { return PimReward::Instance(); }
};

TEST_F(RewardsTest, CampaignSkipsOwnedItemsAndMovesTheCursorByOne) {
  tables().campaignRewards = {Item(Type::Character, 1), Item(Type::Ball, 2), Gems(50)};
  Profile::Items::Add(Item(Type::Character, 1));
  const RewardModel& first = Rewards::GetCampaignReward();
  EXPECT_EQ(first, Item(Type::Ball, 2));
  // Addresses are compared because the draw returns a reference into the vector; replacing the
  // table would invalidate it.
  EXPECT_EQ(&first, &tables().campaignRewards[1]) << "the table's own entry is handed out";
  // One step from 0, although the entry drawn was at 1: skipping an owned item does not move the
  // cursor further.
  EXPECT_EQ(Profile::CampaignAwardIndex(), 1);
  // The next draw starts at position 1 again, which is still Ball 2.
  EXPECT_EQ(Rewards::GetCampaignReward(), Item(Type::Ball, 2));
  EXPECT_EQ(Profile::CampaignAwardIndex(), 2);
  EXPECT_EQ(Rewards::GetCampaignReward(), Gems(50));
}

TEST_F(RewardsTest, TheCursorWrapsRoundTheTable) {
  const std::vector<RewardModel> list = {Gems(10), Gems(20), Gems(30)};
  struct Case {
    int cursor;
    int value;
  };
  // With three entries, 3 and 7 give positions 0 and 1, and -1 gives position 2, so a plain %
  // would not do for a negative cursor.
  for (const Case& c : {Case{0, 10}, Case{2, 30}, Case{3, 10}, Case{7, 20}, Case{-1, 30}}) {
    SCOPED_TRACE(c.cursor);
    const RewardModel* r = Rewards::GetFirstAvailableReward(list, c.cursor);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value, c.value);
  }
  // Skipping also wraps: from the last position past the end to the first free item.
  const std::vector<RewardModel> items = {Item(Type::Ball, 3), Item(Type::Character, 0),
                                          Item(Type::Ball, 0)};
  // Positions 1 and 2 hold items a new player owns, so the search goes on to position 0.
  EXPECT_EQ(Rewards::GetFirstAvailableReward(items, 1), &items[0]);
}

TEST_F(RewardsTest, NothingToGiveFallsBackToGemsAndLeavesTheCursor) {
  // Feeds the wheel's fallback; campaign and daily draws still fall back to 200 gems.
  PimConfig::AdPlaces().luckySpinner.reward = 40;
  const std::vector<RewardModel> owned = {Item(Type::Character, 0), Item(Type::Ball, 0),
                                          Item(Type::Trampoline, 0)};
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty tables" : "tables of owned items");
    const auto list = empty ? std::vector<RewardModel>{} : owned;
    tables().campaignRewards = tables().dailyRewards = tables().luckySpinRewards = list;
    // Three different cursors, so that a draw touching another table's cursor would show.
    Profile::SetCampaignAwardIndex(5);
    Profile::SetDailyAwardIndex(6);
    Profile::SetLuckySpinAwardIndex(7);
    EXPECT_EQ(Rewards::GetCampaignReward(), Gems(200));
    EXPECT_EQ(Rewards::GetDailyRewards(1).at(0), Gems(200));
    EXPECT_EQ(Profile::CampaignAwardIndex(), 5);
    EXPECT_EQ(Profile::DailyAwardIndex(), 6);
    // The wheel falls back only on an empty table; owned items are paid as gems instead.
    EXPECT_EQ(Rewards::GetLuckySpinReward(), empty ? Gems(40) : Gems(100));
    // On owned items 7 modulo 3 is position 1, the ball costing 100, and the cursor goes on to 8;
    // the empty table leaves it at 7.
    EXPECT_EQ(Profile::LuckySpinAwardIndex(), empty ? 7 : 8);
  }
}

TEST_F(RewardsTest, TheWheelPaysAnOwnedItemAsItsGemValueAndSkipsNothing) {
  PimConfig::AdPlaces().luckySpinner.reward = 25;
  tables().luckySpinRewards = {Gems(25), Item(Type::Ball, 4, 260), RewardModel{Type::Empty, 0, 0},
                               Item(Type::Trampoline, 3, 300), Item(Type::Character, 5, 0)};
  Profile::Items::Add(Item(Type::Ball, 4));
  Profile::Items::Add(Item(Type::Character, 5));
  struct Case {
    const char* label;
    RewardModel prize;
  };
  const Case cases[] = {
      {"gems at 0", Gems(25)},
      {"owned ball at 1: its price", Gems(260)},
      {"empty at 2, not the entry after the ball twice", RewardModel{Type::Empty, 0, 0}},
      {"trampoline at 3, not owned", Item(Type::Trampoline, 3, 300)},
      {"owned character without a price at 4: R gems", Gems(25)},
      {"round again to 0", Gems(25)},
  };
  // The stored cursor is not wrapped: six draws from five entries leave it at 6, and the sixth,
  // made at cursor 5, reads position 0.
  int cursor = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Rewards::GetLuckySpinReward(), c.prize);
    EXPECT_EQ(Profile::LuckySpinAwardIndex(), ++cursor);
  }
  EXPECT_EQ(tables().luckySpinRewards[1], Item(Type::Ball, 4, 260)) << "the table is unchanged";
}

TEST_F(RewardsTest, OnceItsItemsAreOwnedTheWheelPaysNothingOnlyOnItsEmptyEntries) {
  // Empty entries right after items: skipping an owned item drew the entry after it twice,
  // so this table paid nothing on two spins in three.
  tables().luckySpinRewards = {Gems(50), Item(Type::Ball, 2, 120), RewardModel{Type::Empty, 0, 0}};
  Profile::Items::Add(Item(Type::Ball, 2));
  int empty = 0;
  // A multiple of the three entries, so each is drawn 100 times and the empty count can be checked
  // exactly.
  const int spins = 300;
  for (int i = 0; i < spins; ++i)
    empty += Rewards::GetLuckySpinReward().rewardType == Type::Empty ? 1 : 0;
  EXPECT_EQ(empty, spins / 3);
}

TEST_F(RewardsTest, DailyPreviewsLaterDaysButConsumesOnlyToday) {
  tables().dailyRewards = {Gems(1), Gems(2), Gems(3), Gems(4), Gems(5), Item(Type::Ball, 0),
                           Gems(7)};
  Profile::SetDailyAwardIndex(4);
  // Day i starts its own search at 4 + i: day 0 takes position 4, day 1 skips the ball at 5 and
  // takes 6, day 2 takes 6 itself. So Gems(7) appears twice.
  const auto days = Rewards::GetDailyRewards(3);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0], Gems(5));
  EXPECT_EQ(days[1], Gems(7)) << "position 5 is an owned ball, skipped for its own day";
  EXPECT_EQ(days[2], Gems(7));
  EXPECT_EQ(Profile::DailyAwardIndex(), 5);
}

TEST_F(RewardsTest, EmptyEntriesAreDrawnLikeAnyOther) {
  tables().luckySpinRewards = {RewardModel{Type::Empty, 0, 0}, Gems(100)};
  EXPECT_EQ(Rewards::GetLuckySpinReward().rewardType, Type::Empty);
  EXPECT_EQ(Rewards::GetLuckySpinReward(), Gems(100));
  EXPECT_EQ(Profile::LuckySpinAwardIndex(), 2);
}

TEST_F(RewardsTest, AClaimedItemIsNotGivenAgainByAnyTable) {
  const RewardModel ball = Item(Type::Ball, 3);
  tables().campaignRewards = tables().dailyRewards = tables().luckySpinRewards = {ball, Gems(9)};
  EXPECT_FALSE(Rewards::AlreadyHasItem(ball));
  Profile::Items::Add(ball);
  EXPECT_TRUE(Rewards::AlreadyHasItem(ball));
  EXPECT_EQ(Rewards::GetCampaignReward(), Gems(9));
  EXPECT_EQ(Rewards::GetDailyRewards(1).at(0), Gems(9));
  // The wheel pays the owned ball's price in its place.
  EXPECT_EQ(Rewards::GetLuckySpinReward(), Gems(ball.cost));
}

struct RuleCase {
  const char* label;
  RewardModel reward;
  // Expected results of the four rules, in the order the test calls them; true means no complaint.
  // A rule passes a reward of a type it does not cover, so zero gems still pass both item rules.
  bool gemValue, itemValue, itemCost, nonEmpty;
};

TEST(PimRewardRules, EachPredicateFailsOnlyOnItsOwnFault) {
  const RuleCase cases[] = {
      {"good gems", Gems(5), true, true, true, true},
      {"zero gems", Gems(0), false, true, true, true},
      {"negative gems", Gems(-3), false, true, true, true},
      {"good ball", Item(Type::Ball, 2, 50), true, true, true, true},
      {"character 0", Item(Type::Character, 0, 50), true, false, true, true},
      {"free trampoline", Item(Type::Trampoline, 1, 0), true, true, false, true},
      {"empty", RewardModel{Type::Empty, 0, 0}, true, true, true, false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(PimReward::ValidateGemRewardValue(c.reward), c.gemValue);
    EXPECT_EQ(PimReward::ValidateItemRewardValue(c.reward), c.itemValue);
    EXPECT_EQ(PimReward::ValidateItemRewardCost(c.reward), c.itemCost);
    EXPECT_EQ(PimReward::ValidateNonEmptyReward(c.reward), c.nonEmpty);
  }
}

TEST(PimRewardRules, ValidateNamesListPositionAndRuleInOrder) {
  PimReward tables;
  // Position 0 of the wheel brings no message, as an empty entry is allowed there; in the daily
  // table the same entry is a fault.
  tables.luckySpinRewards = {RewardModel{Type::Empty, 0, 0}, Gems(0)};
  tables.campaignRewards = {Gems(1), Gems(2), Gems(3), Gems(0), Item(Type::Ball, 0, 0)};
  tables.dailyRewards = {RewardModel{Type::Empty, 0, 0}};
  // Wheel, campaign, daily, in that order, with positions counted from 0. The ball at campaign
  // position 4 breaks two rules and so gets two lines, value before cost.
  const std::vector<std::string> expected = {
      "Lucky spin reward 1th has gem value less or equal to zero",
      "Campaign reward 3th has gem value less or equal to zero",
      "Campaign reward 4th has item value less or equal to zero",
      "Campaign reward 4th has item cost less or equal to zero",
      "Daily reward 0th has invalid type of Empty",
  };
  EXPECT_EQ(tables.Validate(), expected);
}

TEST_F(RewardsTest, OnValidateLogsEveryBrokenEntryAsAnError) {
  tables().dailyRewards = {Gems(-1)};
  tables().OnValidate();
  EXPECT_TRUE(
      log_.Contains("Daily reward 0th has gem value less or equal to zero", LogLevel::Error));
  EXPECT_EQ(tables().dailyRewards.at(0), Gems(-1)) << "validation changes nothing";
}

}  // namespace
}  // namespace ss::test

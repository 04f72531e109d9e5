/*
 * Pins down the reward entry's defaults, type numbers, type names and JSON form, because stored
 * records and item codes are built from them.
 */
#include "profile/RewardModel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Json.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

TEST(RewardModel, ANewEntryIsAGemRewardOf200AtNoCost) {
  RewardModel reward;
  EXPECT_EQ(reward.rewardType, Type::Gem);
  EXPECT_EQ(static_cast<int>(reward.rewardType), 0);
  EXPECT_EQ(reward.value, 200);
  EXPECT_EQ(reward.cost, 0);
}

// The type is stored as its number and its name begins the item codes, so renumbering or renaming
// one would change the meaning of data already saved. New types need numbers of their own.
TEST(RewardModel, TypesKeepTheirNumbersAndNamesAndOnlyThreeAreItems) {
  struct Case {
    Type type;
    int number;
    const char* name;
    bool item;
  };
  const Case cases[] = {
      {Type::Gem, 0, "Gem", false},     {Type::Character, 1, "Character", true},
      {Type::Ball, 2, "Ball", true},    {Type::Trampoline, 3, "Trampoline", true},
      {Type::Empty, 4, "Empty", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(c.type), c.number);
    EXPECT_EQ(RewardModel::TypeName(c.type), c.name);
    EXPECT_EQ(RewardModel::IsItem(c.type), c.item);
  }
  // A stored number outside the enumeration is no item and names itself by its number.
  EXPECT_EQ(RewardModel::TypeName(static_cast<Type>(9)), "9");
  EXPECT_FALSE(RewardModel::IsItem(static_cast<Type>(9)));
  // The profile's item codes are the name followed by the value.
  RewardModel character{Type::Character, 0, 0};
  EXPECT_EQ(RewardModel::TypeName(character.rewardType) + std::to_string(character.value),
            "Character0");
}

TEST(RewardModel, IsStoredWithTheTypeAsItsInteger) {
  RewardModel ball{Type::Ball, 150, 3};
  EXPECT_EQ(ToJson(ball), R"({"rewardType":2,"cost":150,"value":3})");
  RewardModel back;
  ASSERT_TRUE(FromJson(std::string_view(R"({"rewardType":3,"value":7})"), back));
  EXPECT_EQ(back, (RewardModel{Type::Trampoline, 0, 7}));
  // Fields absent from the text keep the defaults of a new entry: with only a cost of 5 given, the
  // type stays Gem and the value 200. The target therefore has to be a fresh object, or old
  // contents would remain.
  RewardModel partial;
  ASSERT_TRUE(FromJson(std::string_view(R"({"cost":5})"), partial));
  EXPECT_EQ(partial, (RewardModel{Type::Gem, 5, 200}));
}

}  // namespace
}  // namespace ss::test

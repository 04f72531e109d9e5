/*
 * Checks the text, byte-order-mark, shuffle and random-pick helpers and the time formatter,
 * largely through pairs of input and expected result. The random pick runs in a fixture with a
 * runtime, the others as plain tests. Both random tests draw many times and compare the set of
 * outcomes, which shows that nothing foreign turns up and that each outcome can.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestRuntime.h"
#include "ui/MonoEx.h"
#include "ui/Utilities.h"

namespace ss::test {
namespace {

TEST(MonoExTest, TextConversionsFallBackToTheDefault) {
  struct Case {
    const char* text;
    int asInt;
    float asFloat;
  };
  // Blanks around a number and a leading plus are accepted, but trailing letters reject the whole
  // text. 99999999999 does not fit an int, so ToInt gives 9 while ToFloat still converts it.
  for (Case c : {Case{"42", 42, 42}, Case{" -7 ", -7, -7}, Case{"+3", 3, 3}, Case{"", 9, 9.5f},
                 Case{"12abc", 9, 9.5f}, Case{"abc", 9, 9.5f},
                 Case{"99999999999", 9, 99999999999.0f}, Case{"2.5", 9, 2.5f}}) {
    EXPECT_EQ(MonoEx::ToInt(c.text, 9), c.asInt) << c.text;
    EXPECT_FLOAT_EQ(MonoEx::ToFloat(c.text, 9.5f), c.asFloat) << c.text;
  }
}

TEST(MonoExTest, ToBooleanIsTrueOnlyForTrueInAnyCase) {
  EXPECT_TRUE(MonoEx::ToBoolean("true"));
  EXPECT_TRUE(MonoEx::ToBoolean("TRUE"));
  EXPECT_TRUE(MonoEx::ToBoolean("tRuE"));
  EXPECT_FALSE(MonoEx::ToBoolean("1"));
  EXPECT_FALSE(MonoEx::ToBoolean(" true"));
  EXPECT_FALSE(MonoEx::ToBoolean(""));
}

TEST(MonoExTest, ByteOrderMarkIsDroppedOnlyAtTheStart) {
  EXPECT_EQ(MonoEx::GetWithoutBOM("\xEF\xBB\xBF{\"a\":1}"), "{\"a\":1}");
  EXPECT_EQ(MonoEx::GetWithoutBOM("{}\xEF\xBB\xBF"), "{}\xEF\xBB\xBF");
  // Two of the mark's three bytes are not a mark and stay.
  EXPECT_EQ(MonoEx::GetWithoutBOM("\xEF\xBB"), "\xEF\xBB");
  EXPECT_TRUE(MonoEx::HasContent("ab", 2));
  EXPECT_FALSE(MonoEx::HasContent("ab", 3));
}

TEST(MonoExTest, ShuffleKeepsEveryElementAndReachesEveryOrder) {
  std::mt19937 rng(7);
  std::set<std::vector<int>> seen;
  for (int i = 0; i < 200; ++i) {
    std::vector<int> v{1, 2, 3};
    MonoEx::Shuffle(v, rng);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
    seen.insert(v);
  }
  // Three distinct elements have 3! = 6 orders.
  EXPECT_EQ(seen.size(), 6u);
}

class RandomOneTest : public RuntimeTest {};

TEST_F(RandomOneTest, EmptyListGivesTheDefaultAndOthersGiveMembers) {
  runtime();
  EXPECT_EQ(MonoEx::RandomOne(std::vector<int>{}, -1), -1);
  std::set<int> seen;
  for (int i = 0; i < 100; ++i) seen.insert(MonoEx::RandomOne(std::vector<int>{4, 5, 6}, -1));
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
}

TEST(UtilitiesTest, TimeToStringFormats) {
  struct Case {
    double seconds;
    int decimals;
    const char* text;
  };
  // Fractions are cut, not rounded, so 59.9996 shows .999 and never 60 seconds. Hours appear from
  // 3600 on and run past a day: 90061 = 25 * 3600 + 61.
  for (Case c : {Case{0, 0, "00:00"}, Case{59.9, 0, "00:59"}, Case{61.25, 2, "01:01.25"},
                 Case{5.5, 1, "00:05.5"}, Case{3599, 0, "59:59"}, Case{3600, 0, "01:00:00"},
                 Case{3725.125, 3, "01:02:05.125"}, Case{90061, 0, "25:01:01"}, Case{7, 5, "00:07"},
                 Case{59.9996, 3, "00:59.999"}}) {
    EXPECT_EQ(Utilities::TimeToString(c.seconds, c.decimals), c.text)
        << c.seconds << " " << c.decimals;
  }
}

}  // namespace
}  // namespace ss::test

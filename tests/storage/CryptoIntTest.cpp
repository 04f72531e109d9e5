/*
 * Checks an integer kept in three words, where v is k + (value XOR k) with 32-bit wrap-around and
 * c is the plain value. Reading undoes the sum and the XOR and compares the result with c; if they
 * disagree the number reads as 0. Making, incrementing, saving and loading a value must all keep
 * this relation.
 */
#include "storage/CryptoInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>

#include "platform/core/Json.h"

namespace ss::test {
namespace {

bool HoldsInvariant(const CryptoInt& x) {
  // The arithmetic is unsigned because signed overflow is undefined. For k = 1 and v = 5: 5 - 1 =
  // 4, and 4 XOR 1 = 5, which must equal c.
  auto u = [](std::int32_t w) { return static_cast<std::uint32_t>(w); };
  return static_cast<std::int32_t>((u(x.v) - u(x.k)) ^ u(x.k)) == x.c;
}

TEST(CryptoInt, EveryValueReadsBackExactlyAndSurvivesJson) {
  for (int value : {0, 1, -1, 42, -123456, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1}) {
    CryptoInt x = value;
    EXPECT_EQ(x.Value(), value);
    EXPECT_EQ(static_cast<int>(x), value);
    EXPECT_EQ(x.c, value);
    // A zero k would leave v equal to the plain value.
    EXPECT_NE(x.k, 0);
    EXPECT_TRUE(HoldsInvariant(x)) << value;
    EXPECT_EQ(x.ToString(), std::to_string(value));

    const std::string json = ToJson(x);
    // The exact text fixes the names and the order of the members in stored records.
    EXPECT_EQ(json, "{\"k\":" + std::to_string(x.k) + ",\"v\":" + std::to_string(x.v) +
                        ",\"c\":" + std::to_string(value) + "}");
    CryptoInt back;
    ASSERT_TRUE(FromJson(json, back));
    EXPECT_EQ(back.Value(), value);
  }
}

TEST(CryptoInt, ReadsTheThreeWordsOfStoredRecords) {
  // v = k + (value XOR k) with 32-bit wrap-around.
  struct Case {
    const char* json;
    int value;
  } cases[] = {
      {R"({"k":1,"v":5,"c":5})", 5},
      {R"({"k":-1,"v":-9,"c":7})", 7},
      {R"({"k":2147483647,"v":2147483646,"c":-2147483648})", INT_MIN},
      {R"({"k":-2147483648,"v":2147483647,"c":2147483647})", INT_MAX},
      {R"({"k":0,"v":0,"c":0})", 0},
      {R"({})", 0},  // every member missing: the all-zero value
  };
  // Worked for the second record: 7 XOR -1 is -8, and -1 + -8 is -9. A zero k is accepted when
  // read, though the values made in these tests do not get one.
  for (const auto& c : cases) {
    CryptoInt x;
    ASSERT_TRUE(FromJson(std::string_view(c.json), x));
    EXPECT_EQ(x.Value(), c.value) << c.json;
  }
}

TEST(CryptoInt, ATamperedValueReadsAsZeroAndIncrementsToOne) {
  struct Case {
    const char* what;
    CryptoInt (*tamper)(CryptoInt);
  } cases[] = {
      {"v + 1",
       [](CryptoInt x) {
         x.v = static_cast<std::int32_t>(static_cast<std::uint32_t>(x.v) + 1u);
         return x;
       }},
      {"c + 1",
       [](CryptoInt x) {
         x.c = static_cast<std::int32_t>(static_cast<std::uint32_t>(x.c) + 1u);
         return x;
       }},
      {"v - 1",
       [](CryptoInt x) {
         x.v = static_cast<std::int32_t>(static_cast<std::uint32_t>(x.v) - 1u);
         return x;
       }},
      {"c missing",
       [](CryptoInt x) {
         x.c = 0;
         return x;
       }},
  };
  // None of these is 0, since clearing c would then change nothing.
  for (int value : {5, INT_MAX, INT_MIN, -77}) {
    for (const auto& c : cases) {
      CryptoInt x;
      // Built by hand under a fixed k, so the outcome does not hang on a random one. For 5, v is 1
      // + (5 XOR 1) = 5; raising v to 6 decodes to 4, which no longer matches c.
      x.k = 1;
      x.v = static_cast<std::int32_t>(1u + (static_cast<std::uint32_t>(value) ^ 1u));
      x.c = value;
      ASSERT_EQ(x.Value(), value);
      CryptoInt broken = c.tamper(x);
      EXPECT_EQ(broken.Value(), 0) << c.what << " of " << value;
      // The increment starts from the 0 that was read and writes three matching words, so the
      // record is valid again.
      ++broken;
      EXPECT_EQ(broken.Value(), 1) << c.what << " of " << value;
      EXPECT_TRUE(HoldsInvariant(broken));
    }
  }
}

TEST(CryptoInt, IncrementMakesANewValueUnderAFreshKeyAndWrapsAtTheTop) {
  CryptoInt x = 41;
  CryptoInt before = x++;
  EXPECT_EQ(before.Value(), 41);
  EXPECT_EQ(x.Value(), 42);
  CryptoInt& same = ++x;
  EXPECT_EQ(&same, &x);
  EXPECT_EQ(x.Value(), 43);

  std::set<std::int32_t> keys;
  CryptoInt counter = 0;
  for (int i = 0; i < 16; ++i) {
    ++counter;
    keys.insert(counter.k);
    EXPECT_NE(counter.k, 0);
  }
  EXPECT_EQ(counter.Value(), 16);
  // Keys may coincide by chance, so the test asks only for more than one among 16.
  EXPECT_GT(keys.size(), 1u);

  CryptoInt top = INT_MAX;
  ++top;
  EXPECT_EQ(top.Value(), INT_MIN);
}

TEST(CryptoInt, EqualNumbersUsuallyDifferInMaskButCompareEqualByValue) {
  std::set<std::pair<std::int32_t, std::int32_t>> masks;
  CryptoInt first = 7;
  for (int i = 0; i < 32; ++i) {
    CryptoInt x = 7;
    masks.insert({x.k, x.v});
    // Equality goes by the number, although the k and v of two sevens usually differ.
    EXPECT_TRUE(x == first);
    EXPECT_EQ(x.Value(), first.Value());
  }
  EXPECT_GT(masks.size(), 1u);
}

}  // namespace
}  // namespace ss::test

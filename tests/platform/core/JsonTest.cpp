/*
 * Checks how records become JSON text and are filled from it again. A record names its members
 * once, in its Fields template, and that one list drives writing, reading, FieldNames and
 * ForEachField. Reading is lenient about single members and strict about the text: a member that
 * is missing or does not fit keeps its value while the rest loads, but text that is malformed or
 * nested too deep is refused and changes nothing. Many tests therefore compare with a fresh record
 * that has only the expected changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"

namespace ss::test {
namespace {

// The numbers are what lands in the JSON, so changing them changes the meaning of stored text.
enum class Mode { Easy = 0, Normal = 1, Hard = 2 };

// An element that cannot be read falls back to these defaults, so level 1 in a result means "not
// loaded".
struct Inner {
  int level = 1;
  std::string label = "x";
  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("label", label);
  }
};

// Holds many kinds of member side by side. Several defaults differ from zero so that a kept value
// can be told from a cleared one: a pos.y that fails to load stays 2.
struct Sample {
  bool flag = true;
  int8_t small = 5;
  uint32_t big = 7;
  int64_t huge = 0;
  float ratio = 0.5f;
  double precise = 0.25;
  std::string text = "hi";
  Mode mode = Mode::Normal;
  std::vector<int> list{1, 2};
  std::map<std::string, Inner> byName;
  std::optional<int> maybe;
  Vector2 at{0, 0};
  Vector3 pos{1, 2, 3};
  Vector4 tint{0, 0, 0, 1};
  Quaternion rot{1, 0, 0, 0};
  Color color;
  Rect area;
  std::vector<Inner> inners;
  Inner inner;
  Ref<GameObject> target;

  template <class V>
  void Fields(V& v) {
    // The writing test expects "flag" as the first key and "target" as the last, so new members
    // belong between them.
    v("flag", flag);
    v("small", small);
    v("big", big);
    v("huge", huge);
    v("ratio", ratio);
    v("precise", precise);
    v("text", text);
    v("mode", mode);
    v("list", list);
    v("byName", byName);
    v("maybe", maybe);
    v("at", at);
    v("pos", pos);
    v("tint", tint);
    v("rot", rot);
    v("color", color);
    v("area", area);
    v("inners", inners);
    v("inner", inner);
    v("target", target);
  }
};

struct Base {
  int a = 1;
  template <class V>
  void Fields(V& v) {
    v("a", a);
  }
};

// The members run a, c, b on purpose: output sorted by name would give a, b, c and be noticed.
struct Derived : Base {
  int c = 3;
  std::string b = "b";
  template <class V>
  void Fields(V& v) {
    // Called first so that the inherited members come before the record's own.
    Base::Fields(v);
    v("c", c);
    v("b", b);
  }
};

// The defaults differ from what the good numbers in the test load, so a refused number shows as an
// unchanged member.
struct Numbers {
  int i = -1;
  uint8_t u = 9;
  uint64_t big = 0;
  float f = -1;
  template <class V>
  void Fields(V& v) {
    v("i", i);
    v("u", u);
    v("big", big);
    v("f", f);
  }
};

class JsonTest : public RuntimeTest {};

TEST_F(JsonTest, WritesMembersInDeclarationOrderWithEnumsAsIntsAndVectorsAsObjects) {
  Derived d;
  d.a = 9;
  EXPECT_EQ(ToJson(d), R"({"a":9,"c":3,"b":"b"})");
  EXPECT_EQ((FieldNames<Derived>()), (std::vector<std::string>{"a", "c", "b"}));

  Sample s;
  s.mode = Mode::Hard;
  s.at = {0.1f, -2.5f};
  s.rot = Quaternion(0.5f, 0.1f, 0.2f, 0.3f);  // w first in glm
  auto j = ToJsonValue(s);
  EXPECT_EQ(j["mode"].dump(), "2");
  // Floats are written in their shortest form, not as the nearest double.
  EXPECT_EQ(j["at"].dump(), R"({"x":0.1,"y":-2.5})");
  EXPECT_EQ(j["rot"].dump(), R"({"x":0.1,"y":0.2,"z":0.3,"w":0.5})");
  EXPECT_EQ(j["color"].dump(), R"({"r":1.0,"g":1.0,"b":1.0,"a":1.0})");
  EXPECT_EQ(j["area"].dump(), R"({"x":0.0,"y":0.0,"width":0.0,"height":0.0})");
  EXPECT_TRUE(j["maybe"].is_null());
  EXPECT_TRUE(j["target"].is_null());
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.front(), "flag");
  EXPECT_EQ(keys.back(), "target");
  EXPECT_NE(ToJsonPretty(d).find("\n  \"a\": 9"), std::string::npos);
}

TEST_F(JsonTest, RoundTripKeepsEveryValue) {
  runtime();
  auto go = GameObject::Create("t");
  Sample s;
  s.flag = false;
  // This and the next two sit at the ends of their types' ranges, where a wrong width or sign on
  // the way would show.
  s.small = -128;
  s.big = std::numeric_limits<uint32_t>::max();
  s.huge = std::numeric_limits<int64_t>::min();
  // One third has no exact decimal form, so the equality below holds only if enough digits are
  // written to get the same float back.
  s.ratio = 1.0f / 3.0f;
  s.precise = 0.1;
  s.text = "quote \" and \xC3\xA9";
  s.mode = Mode::Hard;
  s.list = {4, -5, 6};
  s.byName = {{"b", {2, "two"}}, {"a", {3, "three"}}};
  // Zero rather than some other number, to show that a set zero is not taken for an empty
  // optional.
  s.maybe = 0;
  s.at = {7, 8};
  s.pos = {-1.5f, 0, 1e-7f};
  s.tint = {0.1f, 0.2f, 0.3f, 0.4f};
  s.rot = glm::normalize(Quaternion(0.9f, 0.1f, -0.2f, 0.3f));
  s.color = {0.25f, 0.5f, 0.75f, 0};
  s.area = {1, 2, 30, 40};
  s.inners = {{5, "five"}, {6, "six"}};
  s.inner = {8, "eight"};
  s.target = go;

  Sample back;
  ASSERT_TRUE(FromJson(ToJson(s), back));
  EXPECT_EQ(back.flag, false);
  EXPECT_EQ(back.small, -128);
  EXPECT_EQ(back.big, s.big);
  EXPECT_EQ(back.huge, s.huge);
  EXPECT_EQ(back.ratio, s.ratio);
  EXPECT_EQ(back.precise, 0.1);
  EXPECT_EQ(back.text, s.text);
  EXPECT_EQ(back.mode, Mode::Hard);
  EXPECT_EQ(back.list, s.list);
  ASSERT_EQ(back.byName.size(), 2u);
  EXPECT_EQ(back.byName["b"].label, "two");
  EXPECT_EQ(back.byName["a"].level, 3);
  EXPECT_EQ(back.maybe, std::optional<int>(0));
  EXPECT_EQ(back.at, s.at);
  EXPECT_EQ(back.pos, s.pos);
  EXPECT_EQ(back.tint, s.tint);
  EXPECT_EQ(back.rot, s.rot);
  EXPECT_EQ(back.color, s.color);
  EXPECT_EQ(back.area, s.area);
  ASSERT_EQ(back.inners.size(), 2u);
  EXPECT_EQ(back.inners[1].label, "six");
  EXPECT_EQ(back.inner.level, 8);
  // Plain JSON carries no references.
  EXPECT_FALSE(back.target);
  // Clears target in s before writing it, so the two texts are compared without the reference that
  // the round trip drops.
  EXPECT_EQ(ToJson(back), [&] {
    s.target = {};
    return ToJson(s);
  }());
}

TEST_F(JsonTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  runtime();
  Sample s;
  ASSERT_TRUE(FromJson(R"({"text":"new","future":{"deep":[1,2]},"inner":{"label":"y"},
                           "inners":[{"level":4},{}]})",
                       s));
  Sample expected;
  expected.text = "new";
  expected.inner.label = "y";
  // The list is replaced and each element starts from the defaults of Inner: the first gets only
  // its level, the empty object keeps both.
  expected.inners = {{4, "x"}, {1, "x"}};
  EXPECT_EQ(ToJson(s), ToJson(expected));
  // Neither a missing nor an unknown member is worth a log line, so old and newer documents load
  // quietly.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(JsonTest, MemberOfWrongTypeKeepsItsValueAndTheRestLoads) {
  runtime();
  struct Case {
    const char* member;
    const char* value;
  };
  // Nothing is converted by force: 300 is past the 127 of int8_t, -1 does not fit an unsigned
  // type, 1e300 is too large for a float, 1.5 is no enum value, and a number in quotes stays a
  // text.
  const Case cases[] = {
      {"flag", "1"},         {"small", "300"},    {"big", "-1"},      {"huge", "\"12\""},
      {"ratio", "\"fast\""}, {"ratio", "1e300"},  {"text", "5"},      {"mode", "1.5"},
      {"list", "{\"a\":1}"}, {"byName", "[1]"},   {"maybe", "\"x\""}, {"pos", "\"up\""},
      {"rot", "true"},       {"color", "[1,2]"},  {"inners", "{}"},   {"inner", "[]"},
      {"area", "3"},         {"precise", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + c.value);
    LogCapture log;
    // When text is the bad member it cannot be the good one too, so precise takes that part.
    const bool isText = std::string(c.member) == "text";
    // One good member beside the bad one, which must still load.
    std::string good = isText ? R"("precise":4.5)" : R"("text":"loaded")";
    std::string text =
        "{\"unknown\":0,\"" + std::string(c.member) + "\":" + c.value + "," + good + "}";
    Sample s;
    // Still true: a member that does not fit costs a warning, not the whole record.
    ASSERT_TRUE(FromJson(text, s));
    Sample expected;
    if (isText)
      expected.precise = 4.5;
    else
      expected.text = "loaded";
    EXPECT_EQ(ToJson(s), ToJson(expected));
    EXPECT_TRUE(log.Contains(c.member, LogLevel::Warning));
  }
}

TEST_F(JsonTest, BadElementsKeepTheirPlaceWithDefaultValues) {
  runtime();
  Sample s;
  ASSERT_TRUE(FromJson(R"({"list":[1,"two",3],"byName":{"k":5,"m":{"level":2}},
                           "pos":{"x":9,"y":"up"},"inners":[3,{"level":7}]})",
                       s));
  // The bad element becomes 0 instead of being dropped, so the 3 keeps index 2.
  EXPECT_EQ(s.list, (std::vector<int>{1, 0, 3}));
  ASSERT_EQ(s.byName.size(), 2u);
  EXPECT_EQ(s.byName["k"].level, 1);
  EXPECT_EQ(s.byName["m"].level, 2);
  // Read axis by axis: x is new, y does not fit and keeps its default 2, z is missing and keeps 3.
  EXPECT_EQ(s.pos, Vector3(9, 2, 3));
  ASSERT_EQ(s.inners.size(), 2u);
  EXPECT_EQ(s.inners[0].level, 1);
  EXPECT_EQ(s.inners[1].level, 7);
  // The warning names the path to the value, with the index or axis, so the bad spot can be found
  // in a large document.
  EXPECT_TRUE(log_.Contains("list[1]", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("pos.y", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("inners[0]", LogLevel::Warning));
}

TEST_F(JsonTest, NumbersConvertOnlyWhenTheValueFits) {
  runtime();
  Numbers n;
  // Each is at the edge of what fits: 3.0 has no fraction, 255 is the top of uint8_t and
  // 18446744073709551615 is 2^64 - 1.
  ASSERT_TRUE(FromJson(R"({"i":3.0,"u":255,"big":18446744073709551615,"f":2})", n));
  EXPECT_EQ(n.i, 3);
  EXPECT_EQ(n.u, 255);
  EXPECT_EQ(n.big, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(n.f, 2.0f);
  Numbers m;
  // Each is just outside: a fraction for an int, one past 255, a negative for an unsigned type and
  // a bool for a float. All four keep their defaults.
  ASSERT_TRUE(FromJson(R"({"i":3.5,"u":256,"big":-1,"f":true})", m));
  EXPECT_EQ(ToJson(m), ToJson(Numbers{}));
  // Not finite: written as null, and null reads as "keep the value".
  Numbers nan;
  nan.f = std::numeric_limits<float>::quiet_NaN();
  Numbers back;
  // Not the default of -1, so a kept value can be told from a reset one.
  back.f = 6;
  ASSERT_TRUE(FromJson(ToJson(nan), back));
  EXPECT_EQ(back.f, 6);
}

TEST_F(JsonTest, OptionalIsNullWhenEmptyAndResetByNull) {
  runtime();
  Sample s;
  s.maybe = 4;
  // For an optional, null is a value of its own and empties it; for a plain member it means
  // "keep".
  ASSERT_TRUE(FromJson(R"({"maybe":null})", s));
  EXPECT_FALSE(s.maybe.has_value());
  ASSERT_TRUE(FromJson(R"({"maybe":12})", s));
  EXPECT_EQ(s.maybe, std::optional<int>(12));
}

TEST_F(JsonTest, VectorsAcceptArraysAndKeepMissingAxes) {
  runtime();
  Sample s;
  // Array elements fill the axes in the order x, y, z, w. So [4,5] leaves z at 3, and the 1 in rot
  // lands in y although the constructor below takes w first.
  ASSERT_TRUE(FromJson(R"({"pos":[4,5],"tint":{"w":0.5},"rot":[0,1,0,0]})", s));
  EXPECT_EQ(s.pos, Vector3(4, 5, 3));
  EXPECT_EQ(s.tint, Vector4(0, 0, 0, 0.5f));
  EXPECT_EQ(s.rot, Quaternion(0, 0, 1, 0));  // w, x, y, z
}

TEST_F(JsonTest, MalformedTextReturnsFalseAndLeavesTheRecordAlone) {
  runtime();
  // Besides broken syntax, the list has valid JSON that is no object (an array, a text, null) and
  // a text with the byte 0xFF, which is not UTF-8.
  const char* texts[] = {"",
                         "{",
                         R"({"text": })",
                         "not json",
                         R"({"text":"a",})",
                         "[1,2]",
                         "\"just text\"",
                         "null",
                         "{\"text\":\"\xFF\"}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    LogCapture log;
    Sample s;
    s.text = "kept";
    s.list = {9};
    // The third argument names the source of the text, and the warning must carry it.
    EXPECT_FALSE(FromJson(text, s, "Profile.Data"));
    EXPECT_EQ(s.text, "kept");
    EXPECT_EQ(s.list, std::vector<int>{9});
    EXPECT_TRUE(log.Contains("Profile.Data", LogLevel::Warning));
  }
  // Comments are allowed in hand-written documents.
  Sample s;
  EXPECT_TRUE(FromJson("{ // a note\n \"text\": \"ok\" /* more */ }", s));
  EXPECT_EQ(s.text, "ok");
}

// Puts depth openings before inner and as many closings after it: Nested(2, "[", "]") gives
// "[[1]]". An inner "[]" adds one more level.
std::string Nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// A remote text of 60,000 nested brackets once overflowed the stack; every parse of text now
// stops at the depth limit.
TEST_F(JsonTest, TextNestedPastTheLimitIsRefusedAndTheLimitItselfIsRead) {
  runtime();
  using json_io::ParseOutcome;
  const int limit = json_io::kMaxDepth;
  struct Case {
    std::string text;
    ParseOutcome outcome;
  };
  // Objects and arrays count alike. With "[]" inside, limit - 1 objects reach exactly the limit
  // and one more passes it; 30000 times "[{" makes 60000 levels.
  const Case cases[] = {
      {Nested(limit, "[", "]"), ParseOutcome::Read},
      {Nested(limit + 1, "[", "]"), ParseOutcome::TooDeep},
      {Nested(limit - 1, R"({"a":)", "}", "[]"), ParseOutcome::Read},
      {Nested(limit, R"({"a":)", "}", "[]"), ParseOutcome::TooDeep},
      {Nested(30000, "[{\"k\":", "}]"), ParseOutcome::TooDeep},
      {Nested(60000, "[", "]", ""), ParseOutcome::TooDeep},  // not even closed right
      // Brackets inside texts are no nesting.
      {"[\"" + std::string(5000, '[') + "\"]", ParseOutcome::Read},
      {Nested(3, "[", "]", "oops"), ParseOutcome::NotJson},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters, since some of these texts run to many thousands of bytes.
    SCOPED_TRACE(c.text.substr(0, 40) + " (" + std::to_string(c.text.size()) + " bytes)");
    nlohmann::json plain = "before";
    nlohmann::ordered_json ordered = "before";
    EXPECT_EQ(json_io::ParseLimited(c.text, plain), c.outcome);
    EXPECT_EQ(json_io::ParseLimited(c.text, ordered), c.outcome);
    if (c.outcome != ParseOutcome::Read) {
      EXPECT_EQ(plain, "before") << "a refused text leaves the value alone";
      EXPECT_EQ(ordered, "before");
    } else {
      // An accepted text must give the same value as the JSON library's own parse.
      EXPECT_EQ(plain.dump(), nlohmann::json::parse(c.text).dump());
    }
  }
}

TEST_F(JsonTest, ARecordReadFromTextTooDeepIsRefusedWithALogLine) {
  runtime();
  Sample s;
  s.text = "kept";
  // "text" comes before the deep list, so finding "kept" afterwards shows that nothing is stored
  // until the whole text has been accepted.
  const std::string deep = R"({"text": "new", "list": )" + Nested(60000, "[", "]") + "}";
  EXPECT_FALSE(FromJson(deep, s, "Remote text"));
  EXPECT_EQ(s.text, "kept");
  EXPECT_TRUE(log_.Contains("Remote text " + json_io::TooDeepText(), LogLevel::Warning));
  EXPECT_FALSE(
      FromJsonMember("{\"obj\": " + Nested(60000, R"({"a":)", "}") + "}", "obj", s, "Cloud text"));
  EXPECT_TRUE(log_.Contains("Cloud text " + json_io::TooDeepText(), LogLevel::Warning));
  // Within the limit both read as before.
  EXPECT_TRUE(FromJson(R"({"text": "new", "list": [3]})", s));
  EXPECT_EQ(s.text, "new");
}

TEST_F(JsonTest, TextThatIsNotUtf8IsWrittenWithoutThrowing) {
  Inner bad;
  // Split in two because a hex escape takes every hex digit that follows: "\xFFb" would be read as
  // one escape.
  bad.label =
      "a\xFF"
      "b";
  std::string text;
  EXPECT_NO_THROW(text = ToJson(bad));
  Inner back;
  EXPECT_TRUE(FromJson(text, back));
  // The stray byte is written as U+FFFD (EF BF BD), which keeps the text valid JSON that can be
  // read back.
  EXPECT_EQ(back.label,
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(JsonTest, ForEachFieldVisitsDeclaredFieldsInOrderAndCanChangeThem) {
  Derived d;
  std::vector<std::string> seen;
  ForEachField(d, [&](std::string_view name, auto& field) {
    seen.emplace_back(name);
    // The lambda is compiled for each field type, and b is a string that cannot be multiplied, so
    // the branch has to be dropped at compile time.
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) field *= 10;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(d.a, 10);
  EXPECT_EQ(d.c, 30);
  const Derived& view = d;
  int total = 0;
  // A const record hands out const fields; decay_t removes the const and the reference, so the int
  // test still matches and adds 10 + 30.
  ForEachField(view, [&](std::string_view, const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) total += field;
  });
  EXPECT_EQ(total, 40);
}

}  // namespace
}  // namespace ss::test

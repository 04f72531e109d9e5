/*
 * Evaluates gradients at chosen times and compares all four channels with colours worked out by
 * hand. Colour and alpha come from two separate key lists, each blended or stepped by itself and
 * each held beyond its first and last key. The JSON test reads a gradient, writes it out and reads
 * it again, then compares what the two evaluate to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/Gradient.h"
#include "platform/core/Json.h"

namespace ss::test {
namespace {

void ExpectColor(Color actual, Color expected, const std::string& where) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << where;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << where;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << where;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << where;
}

TEST(GradientTest, DefaultIsOpaqueWhiteThroughout) {
  Gradient g;
  for (float t : {0.0f, 0.3f, 1.0f}) ExpectColor(g.Evaluate(t), Color::White(), std::to_string(t));
  // No keys at all reads the same way rather than black or clear.
  Gradient bare({}, {});
  ExpectColor(bare.Evaluate(0.5f), Color::White(), "no keys");
}

// Red to blue over the whole range while alpha fades out over the first half only: the two
// channels follow their own keys.
TEST(GradientTest, ColourAndAlphaKeysBlendSeparately) {
  // The alphas inside the colour keys, 0.2 and 0.9, must have no effect. At 0.25 the alpha keys
  // are half-way from 1 to 0, which gives 0.5, while red is still 0.75.
  Gradient g({{Color(1, 0, 0, 0.2f), 0}, {Color(0, 0, 1, 0.9f), 1}}, {{1, 0}, {0, 0.5f}});
  struct Case {
    float t;
    Color expected;
  } cases[] = {
      {0, {1, 0, 0, 1}},          {0.25f, {0.75f, 0, 0.25f, 0.5f}},
      {0.5f, {0.5f, 0, 0.5f, 0}}, {0.75f, {0.25f, 0, 0.75f, 0}},
      {1, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) ExpectColor(g.Evaluate(c.t), c.expected, std::to_string(c.t));
}

TEST(GradientTest, HoldsEndKeysAndClampsTime) {
  // A single alpha key applies at all times, so alpha is 0.5 on both sides of 0.4.
  Gradient g({{Color(0, 1, 0), 0.25f}, {Color(0, 0, 1), 0.75f}}, {{0.5f, 0.4f}});
  ExpectColor(g.Evaluate(0), {0, 1, 0, 0.5f}, "before the first key");
  ExpectColor(g.Evaluate(0.9f), {0, 0, 1, 0.5f}, "after the last key");
  ExpectColor(g.Evaluate(-3), g.Evaluate(0), "below 0");
  ExpectColor(g.Evaluate(7), g.Evaluate(1), "above 1");
  // NaN fails every comparison, so an ordinary clamp may let it through; it has to read like time
  // 0.
  ExpectColor(g.Evaluate(std::numeric_limits<float>::quiet_NaN()), g.Evaluate(0), "NaN");
}

TEST(GradientTest, KeysInAnyOrderBlendInTimeOrder) {
  // An empty alpha list means opaque, hence the alpha of 1 expected below.
  Gradient sorted({{Color(0, 0, 0), 0}, {Color(1, 1, 1), 0.5f}, {Color(0, 0, 0), 1}}, {});
  Gradient shuffled({{Color(1, 1, 1), 0.5f}, {Color(0, 0, 0), 1}, {Color(0, 0, 0), 0}}, {});
  for (float t : {0.1f, 0.4f, 0.5f, 0.8f})
    ExpectColor(shuffled.Evaluate(t), sorted.Evaluate(t), std::to_string(t));
  ExpectColor(sorted.Evaluate(0.25f), {0.5f, 0.5f, 0.5f, 1}, "mid-way up");
}

TEST(GradientTest, FixedModeStepsToTheNextKey) {
  // In fixed mode a key's value covers the time up to and including the key: 0.3 is still red and
  // 0.31 already green. At 0.7 the alpha key at 0.5 is passed, so the one at 1 gives 0.2.
  Gradient g({{Color(1, 0, 0), 0.3f}, {Color(0, 1, 0), 0.6f}, {Color(0, 0, 1), 1}},
             {{1, 0.5f}, {0.2f, 1}}, GradientMode::Fixed);
  ExpectColor(g.Evaluate(0.1f), {1, 0, 0, 1}, "0.1");
  ExpectColor(g.Evaluate(0.3f), {1, 0, 0, 1}, "on a key");
  ExpectColor(g.Evaluate(0.31f), {0, 1, 0, 1}, "just past it");
  ExpectColor(g.Evaluate(0.7f), {0, 0, 1, 0.2f}, "0.7");
}

TEST(GradientTest, ReadsFromJson) {
  Gradient g;
  ASSERT_TRUE(
      FromJson(std::string_view(R"({"colorKeys": [{"color": {"r": 0, "g": 0, "b": 0}, "time": 0},
      {"color": {"r": 1, "g": 0.5, "b": 0}, "time": 1}], "alphaKeys": [{"alpha": 0, "time": 0},
      {"alpha": 1, "time": 1}]})"),
               g));
  ExpectColor(g.Evaluate(0.5f), {0.5f, 0.25f, 0, 0.5f}, "half-way");
  Gradient back;
  ASSERT_TRUE(FromJson(std::string_view(ToJson(g)), back));
  ExpectColor(back.Evaluate(0.5f), g.Evaluate(0.5f), "after a round trip");
}

}  // namespace
}  // namespace ss::test

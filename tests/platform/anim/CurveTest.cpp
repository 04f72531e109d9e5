/*
 * Samples curves at chosen times and compares them with values worked out by hand, covering the
 * default ease, the ends, tangents and key order.
 */
#include <gtest/gtest.h>

#include "platform/anim/Curve.h"

namespace ss::test {
namespace {

TEST(CurveTest, DefaultEaseIsSmoothStep) {
  Curve c = Curve::EaseInOut();
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f})
    EXPECT_NEAR(c.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << t;
}

TEST(CurveTest, HoldsEndValuesOutsideItsKeys) {
  Curve c = Curve::EaseInOut();
  EXPECT_FLOAT_EQ(c.Evaluate(-2), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(3), 1);
  // A curve built without keys reads 0; the ease curve would give 0.5 here.
  EXPECT_FLOAT_EQ(Curve().Evaluate(0.5f), 0);
}

TEST(CurveTest, TangentsShapeTheSegment) {
  // A steep out tangent overshoots 1 before settling on the last key.
  Curve overshoot({{0, 0, 0, 6}, {1, 1, 0, 0}});
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, overshoot.Evaluate(i / 100.0f));
  EXPECT_NEAR(peak, 1.25f, 1e-3f);  // 4s³ − 9s² + 6s peaks at s = 0.5
  EXPECT_FLOAT_EQ(overshoot.Evaluate(1), 1);
  // The slope is (6 - 2) / 2 = 2, so 2 + 0.5 * 2 = 3.
  EXPECT_NEAR(Curve::Linear(0, 2, 2, 6).Evaluate(0.5f), 3, 1e-5f);
}

TEST(CurveTest, KeysGivenOutOfOrderAreUsedInTimeOrder) {
  Curve c({{1, 1, 0, 0}, {0, 0, 0, 0}});
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
}

}  // namespace
}  // namespace ss::test

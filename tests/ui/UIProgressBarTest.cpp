#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/UiTestSupport.h"
#include "ui/UIProgressBar.h"

namespace ss::test {
namespace {

// A bar authored 200 wide, anchored and pivoted on its left edge at x = 100 of a 1000-wide
// track, so it grows to the right.
class UIProgressBarTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    auto track = MakeRect("Track", nullptr, At({500, 500}, {1000, 50}));
    Placement p;
    p.anchorMin = p.anchorMax = p.pivot = {0, 0.5f};
    p.position = {100, 0};
    p.size = {200, 50};
    auto rect = MakeRect("Bar", track.get(), p);
    bar = rect->gameObject().AddComponent<UIProgressBar>();
  }
  float Width() const { return bar->rectTransform().rect().width; }
  float LeftEdge() const { return bar->rectTransform().offsetMin().x; }
  Ref<UIProgressBar> bar;
};

TEST_F(UIProgressBarTest, WidthIsTheFractionOfTheAuthoredWidth) {
  struct Step {
    float value, maxValue, width;
  };
  // In order: the full width is taken once, at the first call, and kept.
  const Step steps[] = {{5, 10, 100}, {15, 10, 200}, {1, 0, 200}, {2.5f, 10, 50},
                        {-3, 10, 0},  {10, 10, 200}, {0, 10, 0},  {30, 40, 150}};
  for (const Step& s : steps) {
    bar->Set(s.value, s.maxValue);
    EXPECT_FLOAT_EQ(Width(), s.width) << s.value << " of " << s.maxValue;
    EXPECT_FLOAT_EQ(LeftEdge(), 100) << "the anchors and the left edge stay";
  }
  EXPECT_FLOAT_EQ(bar->initwidth, 200);
}

TEST_F(UIProgressBarTest, AZeroMaximumFirstLeavesTheBarButStillTakesItsWidth) {
  bar->Set(1, 0);
  EXPECT_FLOAT_EQ(Width(), 200);
  EXPECT_FLOAT_EQ(bar->initwidth, 200);
  bar->Set(1, 4);
  EXPECT_FLOAT_EQ(Width(), 50);
}

TEST_F(UIProgressBarTest, NotANumberIsLoggedAndLeavesTheBar) {
  bar->Set(5, 10);
  bar->Set(std::nanf(""), 10);
  bar->Set(1, INFINITY);
  EXPECT_FLOAT_EQ(Width(), 100);
  EXPECT_EQ(log_.Count("UIProgressBar.Set: not a number"), 2);
}

}  // namespace
}  // namespace ss::test

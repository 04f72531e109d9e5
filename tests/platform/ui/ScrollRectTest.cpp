/*
 * Drives a vertical list through a masked viewport with simulated pointer input and reads the
 * result from the content's anchored position. That position is 0 at the top and grows as the list
 * moves up, to 1000 - 300 = 700 at the end. The fixture starts clamped and without inertia so that
 * drags give exact distances; the elastic and inertia tests switch those on for themselves. Press,
 * move and release each run a frame, so a drag is spread over several updates.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"

namespace ss::test {
namespace {

// A 400x300 viewport centred at (540, 960) with a 1000 unit tall list hanging from its top.
class UiScrollRectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto canvas = MakeCanvas("Canvas");
    auto view = MakeImage("Viewport", &canvas->transform(), At({540, 960}, {400, 300}));
    view->gameObject().AddComponent<Mask>();
    content =
        MakeRect("Content", &view->transform(), {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1000}});
    scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
  }
  // Presses at the viewport's centre, moves past the drag threshold, then by `dy` more.
  void Drag(float dy, bool release = true) {
    Press({540, 960});
    MoveTo({540, 980});
    MoveTo({540, 980 + dy});
    if (release) Release({540, 980 + dy});
  }
  float y() const { return content->anchoredPosition().y; }

  Ref<RectTransform> content;
  Ref<ScrollRect> scroll;
};

TEST_F(UiScrollRectTest, NormalizedPositionRunsFromTheBottomToTheTop) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  scroll->ScrollToEnd();
  EXPECT_NEAR(y(), 700, 0.01f);  // the list's bottom on the viewport's bottom
  EXPECT_NEAR(content->screenRect().y, 810, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  // The normalized value is 1 at the top, so 0.25 means three quarters of the 700 range: 525.
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(y(), 525, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
}

// Content of 100 in a viewport of 300 leaves no range to scroll, so neither a jump to the end nor
// a drag may move it.
TEST_F(UiScrollRectTest, AShortListIsAlwaysAtTheTop) {
  content->SetSizeDelta({0, 100});
  scroll->ScrollToEnd();
  EXPECT_NEAR(y(), 0, 0.01f);
  Drag(150);
  EXPECT_NEAR(y(), 0, 0.01f);
}

TEST_F(UiScrollRectTest, DraggingMovesTheContentWithThePointerWithinItsEnds) {
  Drag(120);
  EXPECT_NEAR(y(), 120, 0.01f);
  // Distances count from the point where the drag began, at 980, so the first 20 units of the
  // gesture add nothing: 120 - 50 = 70.
  Drag(-50);  // pulling down past the top stops at the top when clamped
  EXPECT_NEAR(y(), 70, 0.01f);
  Drag(-500);
  EXPECT_NEAR(y(), 0, 0.01f);
  Drag(5000);
  EXPECT_NEAR(y(), 700, 0.01f);
}

TEST_F(UiScrollRectTest, AnElasticListStretchesPastItsEndAndSpringsBack) {
  scroll->movementType = ScrollRect::MovementType::Elastic;
  // The pointer stays down so that the stretched position can be read before the spring starts.
  Drag(-100, false);
  float pulled = y();
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100);  // it resists the pull
  // The release is at the last drag position, 980 - 100 = 880, so it adds no movement of its own.
  Release({540, 880});
  RunFrames(60);
  EXPECT_NEAR(y(), 0, 0.5f);
}

TEST_F(UiScrollRectTest, WithInertiaTheListGlidesOnAfterARelease) {
  scroll->inertia = true;
  Press({540, 960});
  MoveTo({540, 980});
  // Five even steps over five frames give the list a velocity to carry on with after the release.
  for (int i = 1; i <= 5; ++i) MoveTo({540, 980 + 20.0f * i});
  Release({540, 1080});
  float released = y();
  EXPECT_GT(scroll->velocity().y, 0);
  RunFrames(10);
  float later = y();
  EXPECT_GT(later, released);
  RunFrames(600);
  // The velocity has to reach exactly zero, not just fade towards it.
  EXPECT_EQ(scroll->velocity().y, 0);  // it comes to rest
  EXPECT_LE(y(), 700.01f);
}

TEST_F(UiScrollRectTest, ARowButtonClicksOnATapButNotAtTheEndOfADrag) {
  auto row = MakeImage("Row", content.get(), {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}});
  auto button = row->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Tap({540, 1060});
  EXPECT_EQ(clicks, 1);
  Press({540, 1060});
  MoveTo({540, 1080});
  // The pointer returns to where it was pressed, over the same row, so it is the drag in between
  // that has to cancel the click.
  Release({540, 1060});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiScrollRectTest, MovesAreReportedWithTheNormalizedPosition) {
  std::vector<float> heard;
  scroll->onValueChanged.AddListener([&](Vector2 p) { heard.push_back(p.y); });
  // The listener is already attached, so this idle frame and the last one must not report
  // anything; the single entry comes from the change between them.
  RunFrames(1);
  scroll->SetVerticalNormalizedPosition(0.5f);
  RunFrames(1);
  RunFrames(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0], 0.5f, 1e-4f);
}

}  // namespace
}  // namespace ss::test

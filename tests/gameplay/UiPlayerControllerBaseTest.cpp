/*
 * Simulated presses, moves and releases drive a pad on a canvas, and the tests check the state,
 * position and delta it ends up with. Its callback appends each reported state to a list that Take
 * hands over and empties. A frame has to run between a press and the next step for Down to become
 * Hold.
 */
#include "gameplay/UiPlayerControllerBase.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/ui/UiTestSupport.h"

namespace ss::test {
namespace {

using S = UiPlayerControllerBase::State;
using States = std::vector<S>;

// A 400 x 400 pad centred at (540, 960) on the default screen; its local point is the screen
// point less (540, 960).
class UiPlayerControllerBaseTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto canvas = MakeCanvas("Canvas");
    pad = MakeImage("Pad", &canvas->transform(), At({540, 960}, {400, 400}))
              ->gameObject()
              .AddComponent<UiPlayerControllerBase>();
    pad->onStateChanged = [this](S s) { states.push_back(s); };
    RunFrames(1);
  }
  // Ends the runtime while states still exists, since the pad's callback writes into it and the
  // inherited runtime would otherwise outlive it.
  void TearDown() override { runtime_.reset(); }
  States Take() { return std::exchange(states, {}); }

  Ref<UiPlayerControllerBase> pad;
  States states;
};

TEST_F(UiPlayerControllerBaseTest, PressGoesDownThenHoldTracksTheMovementAndReleaseGoesUp) {
  EXPECT_EQ(pad->rectTransform, pad->transform().gameObject().GetComponent<RectTransform>());
  Press({560, 970});
  EXPECT_EQ(pad->state, S::Down);
  EXPECT_EQ(pad->position, Vector2(20, 10));
  RunFrames(1);  // still pressed: Hold, reported
  EXPECT_EQ(pad->state, S::Hold);
  MoveTo({600, 1000});
  // Measured from the press at (560, 970), while position is measured from the pad's centre.
  EXPECT_EQ(pad->delta, Vector2(40, 30));
  EXPECT_EQ(pad->position, Vector2(60, 40));
  Release({600, 1000});
  EXPECT_EQ(pad->state, S::Up);
  // Hold is reported once; its movement frames are not.
  EXPECT_EQ(Take(), (States{S::Down, S::Hold, S::Up}));
}

TEST_F(UiPlayerControllerBaseTest, LeavingThePadWhilePressedGoesUp) {
  Press({540, 960});
  RunFrames(1);
  // The pad spans 340 to 740 across and 760 to 1160 up, so this point is outside it.
  MoveTo({100, 100});
  EXPECT_EQ(pad->state, S::Up);
  EXPECT_EQ(Take(), (States{S::Down, S::Hold, S::Up}));
}

TEST_F(UiPlayerControllerBaseTest, APressOutsideThePadChangesNothing) {
  Press({100, 100});
  RunFrames(2);
  Release({100, 100});
  EXPECT_EQ(pad->state, S::Up);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace ss::test

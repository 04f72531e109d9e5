#include <gtest/gtest.h>

#include "shell/GameManager.h"
#include "shell/PopupConfirm.h"
#include "shell/ShellFixture.h"

namespace ss::test {
namespace {

class GameManagerClosePopupTest : public ShellTest {
 protected:
  void SetUp() override {
    SetUpScene();
    AddScreen("Popup_Confirm");
  }
};

// Closing the top popup by ClosePopup(false) hands the stack's own element down; the popup
// below must not be taken for it once the top is erased.
TEST_F(GameManagerClosePopupTest, ClosingTheTopLeavesThePopupBelowOpen) {
  auto below = manager->OpenPopup<Popup_Confirm>();
  auto top = manager->OpenPopup<Popup_Confirm>();
  ASSERT_TRUE(below);
  ASSERT_TRUE(top);
  EXPECT_EQ(manager->ClosePopup(false), 1);
  RunFrames(120);  // past the hide animation
  EXPECT_FALSE(top);
  EXPECT_TRUE(below);
  ASSERT_EQ(manager->stateStack.size(), 1u);
  EXPECT_EQ(manager->stateStack.front().get(), below.get());
}

}  // namespace
}  // namespace ss::test

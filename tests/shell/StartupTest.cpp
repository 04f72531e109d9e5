/*
 * Drives the game's start-up frame by frame on a test runtime and checks the result after each
 * step. On-loaded actions are registered first, Boot then loads the scene, and the actions run in
 * the first frame; the loading popup is open by then and gives way to the main state within the
 * next two frames. The popup is counted, so a Show has to be matched by a Hide before it closes.
 * Tests that need no shipped scene use SetUpScene instead of Boot.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Input.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "screens/State_Main.h"
#include "shell/Game.h"
#include "shell/Loading.h"
#include "shell/ShellFixture.h"

namespace ss::test {
namespace {

class StartupTest : public ShellTest {
 protected:
  // The shipped start-up scene with its game object, canvas and the real templates.
  void Boot() { runtime().Boot("Scenes/Start"); }
};

TEST_F(StartupTest, ActionsRunByPriorityAndAFailingOneIsSkipped) {
  runtime();
  std::vector<int> order;
  PimGame::AddOnLoaded(5, [&] { order.push_back(5); });
  PimGame::AddOnLoaded(-1, [&] {
    order.push_back(-1);
    throw std::runtime_error("broken action");
  });
  PimGame::AddOnLoaded(0, nullptr);
  PimGame::AddOnLoaded(2, [&] { order.push_back(2); });
  Boot();
  RunFrames(1);
  // Registered as 5, -1, 0, 2 and run in ascending order. The -1 is noted before its action
  // throws, 2 and 5 still run, and the null action leaves no trace.
  EXPECT_EQ(order, (std::vector<int>{-1, 2, 5}));
  EXPECT_TRUE(log_.Contains("broken action", LogLevel::Error));
}

TEST_F(StartupTest, LoadingPopupShowsFirstThenTheMainStateOpens) {
  runtime();
  bool ranAfterFirstFrame = false;
  PimGame::AddOnLoaded(0, [&] {
    // The loading popup is already open when the actions run.
    ranAfterFirstFrame = Popup_Loading::instance() && Time::frameCount() == 1;
  });
  Boot();
  auto game = Game::Instance();
  ASSERT_TRUE(game);
  EXPECT_EQ(PimGame::Pimgame(), game);
  EXPECT_EQ(GameManager::Game(), game);
  EXPECT_FALSE(Input::multiTouchEnabled());
  RunFrames(1);
  EXPECT_TRUE(ranAfterFirstFrame);
  RunFrames(2);
  EXPECT_FALSE(Popup_Loading::instance());
  EXPECT_EQ(Popup_Loading::count(), 0);
  EXPECT_TRUE(game->CurrentState().As<State_Main>());
  auto lines = log_.lines();
  auto index = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].second.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  // index gives -1 for a missing line, so this check comes first: once the opening is known to be
  // there, each later comparison also proves that the line on its right exists.
  EXPECT_GE(index("Open popup Popup_Loading"), 0);
  EXPECT_LT(index("Open popup Popup_Loading"), index("Close popup Popup_Loading"));
  EXPECT_LT(index("Close popup Popup_Loading"), index("Open state State_Main"));
}

TEST_F(StartupTest, EveryShowNeedsItsHide) {
  SetUpScene();
  Game::Instance();
  Popup_Loading::Hide();  // nothing open: nothing changes
  EXPECT_EQ(Popup_Loading::count(), 0);
  Loading::Show();
  Loading::Show();
  auto popup = Popup_Loading::instance();
  ASSERT_TRUE(popup);
  EXPECT_EQ(Popup_Loading::count(), 2);
  Loading::Hide();
  // The count is down from 2 to 1, so the same popup must still be open; the next Hide brings it
  // to 0.
  EXPECT_EQ(Popup_Loading::instance(), popup);
  Loading::Hide();
  EXPECT_FALSE(Popup_Loading::instance());
  EXPECT_EQ(Popup_Loading::count(), 0);
}

TEST_F(StartupTest, ForcedUpdateHoldsThePopupAndSwitchesItsPanels) {
  runtime();
  Boot();
  RunFrames(1);
  Loading::Show();
  PimGame::SetForcedUpdate(true);
  // This Hide matches the Show and would close the popup by count alone; the forced update has to
  // hold it.
  Loading::Hide();
  RunFrames(1);
  auto popup = Popup_Loading::instance();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(popup->updateObject);
  EXPECT_TRUE(popup->updateObject->activeSelf());
  EXPECT_FALSE(popup->defaultObject->activeSelf());
}

TEST_F(StartupTest, BackKeyIsIgnoredWhileLoading) {
  SetUpScene();
  Game::Instance();
  AddScreen("State_Main");
  manager->OpenState<State_Main>(false);
  Loading::Show();
  Input::QueueKeyPress(KeyCode::Escape);
  RunFrames(1);
  EXPECT_TRUE(Popup_Loading::instance());
  EXPECT_TRUE(manager->CurrentState());
}

TEST_F(StartupTest, PimgameWithoutAGameInTheSceneMakesOne) {
  runtime();
  auto pim = PimGame::Pimgame();
  ASSERT_TRUE(pim);
  EXPECT_TRUE(pim.As<Game>());
  EXPECT_TRUE(pim->gameObject().persistent());
  EXPECT_EQ(Game::Instance(), pim);
}

TEST_F(StartupTest, LoadingPopupStaysLastAmongItsSiblings) {
  runtime();
  Boot();
  RunFrames(1);
  Loading::Show();
  auto popup = Popup_Loading::instance();
  auto state = Game::Instance()->OpenState<State_Main>(false);
  // The state opened later lies behind the popup in sibling order. Without this the last check
  // could pass even if the popup did not move itself in the next frame.
  ASSERT_GT(state->transform().GetSiblingIndex(), popup->transform().GetSiblingIndex());
  RunFrames(1);
  auto* parent = popup->transform().parent();
  ASSERT_TRUE(parent);
  EXPECT_EQ(popup->transform().GetSiblingIndex(), parent->childCount() - 1);
}

}  // namespace
}  // namespace ss::test

/*
 * Drives the game manager's screen stack: one current state with a history of state types in
 * `typeStack`, and open popups in `stateStack`. SetUp registers an in-memory template per test
 * screen and hooks the manager's callbacks, so tests can compare what opened and what went back
 * with the stacks themselves. A back press goes to the top popup first and reaches the state only
 * when no popup is open. Failed opens, popups destroyed from outside and delayed calls are covered
 * as well.
 */
#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Input.h"
#include "platform/core/Resources.h"
#include "platform/ui/Canvas.h"
#include "shell/ShellFixture.h"

namespace ss::test {

class TestStateA : public GameState {};
class TestStateB : public GameState {};
class TestPopup : public GameState {};
class TestPopup2 : public GameState {};
// Swallows the back request by not calling the base class, so the popup neither closes nor reports
// a back event.
class StubbornPopup : public GameState {
 public:
  void Back() override {}
};
// AddScreen writes these same names as the component type in its templates, so a screen needs both
// the registration and the template.
SS_COMPONENT(TestStateA);
SS_COMPONENT(TestStateB);
SS_COMPONENT(TestPopup);
SS_COMPONENT(TestPopup2);
SS_COMPONENT(StubbornPopup);

namespace {

class GameManagerTest : public ShellTest {
 protected:
  void SetUp() override {
    SetUpScene();
    for (auto* name : {"TestStateA", "TestStateB", "TestPopup", "TestPopup2", "StubbornPopup"})
      AddScreen(name);
    // Both hooks append in call order, which lets tests check the sequence as well as the count.
    manager->OnBackButton = [this](Ref<GameState> s) { backEvents.push_back(s); };
    manager->OnOpenState = [this](Ref<GameState> s) { opened.push_back(s); };
  }
  // The key press is only queued; the frame that follows is what delivers it to the manager.
  void PressBack() {
    Input::QueueKeyPress(KeyCode::Escape);
    RunFrames(1);
  }
  std::vector<Ref<GameState>> backEvents, opened;
};

TEST_F(GameManagerTest, StartsEmptyAndOpensAStateFromItsTemplate) {
  EXPECT_TRUE(manager->IsEmpty());
  auto a = manager->OpenState<TestStateA>(false);
  ASSERT_TRUE(a);
  EXPECT_FALSE(manager->IsEmpty());
  EXPECT_EQ(manager->CurrentState(), a);
  EXPECT_EQ(a->gameObject().name(), "TestStateA");
  EXPECT_EQ(a->transform().parent(), &manager->canvas->transform());
  EXPECT_EQ(opened, (std::vector<Ref<GameState>>{a}));
  EXPECT_TRUE(log_.Contains("Open state TestStateA"));
}

TEST_F(GameManagerTest, SameStateTwiceKeepsOneHistoryEntry) {
  manager->OpenState<TestStateA>(false);
  manager->OpenState<TestStateB>(false);
  auto first = manager->CurrentState();
  auto second = manager->OpenState<TestStateB>(false);
  // The second open builds a new object even though the type is already current.
  EXPECT_NE(first, second);
  // The history holds A and B rather than A, B, B, so the single back press below lands on A
  // instead of on another B.
  EXPECT_EQ(manager->typeStack.size(), 2u);
  PressBack();
  ASSERT_TRUE(manager->CurrentState().As<TestStateA>());
  EXPECT_EQ(manager->typeStack.size(), 1u);
}

TEST_F(GameManagerTest, ResetStackLeavesOneEntryAndBackKeepsTheStateButStillReports) {
  manager->OpenState<TestStateA>(false);
  manager->OpenState<TestStateB>(false);
  // Passing true drops the A and B entries and leaves just the new one, so back has nowhere to go.
  auto b = manager->OpenState<TestStateA>(true);
  EXPECT_EQ(manager->typeStack.size(), 1u);
  PressBack();
  EXPECT_EQ(manager->CurrentState(), b);
  // The back event is reported even though the state stays, so a listener can't take it as proof
  // that the screen changed.
  ASSERT_EQ(backEvents.size(), 1u);
  EXPECT_EQ(backEvents[0], b);
}

TEST_F(GameManagerTest, BackKeyClosesTopPopupThenTheNextThenReachesTheState) {
  manager->OpenState<TestStateA>(false);
  manager->OpenState<TestStateB>(false);
  auto p1 = manager->OpenPopup<TestPopup>();
  auto p2 = manager->OpenPopup<TestPopup2>();
  EXPECT_EQ(manager->CurrentPopup(), p2);
  PressBack();
  EXPECT_EQ(manager->CurrentPopup(), p1);
  // The event names the popup that is now on top: p2 was reported by the first press, p1 by the
  // second, and the state's own back makes the third.
  EXPECT_EQ(backEvents.back(), p1);
  PressBack();
  EXPECT_FALSE(manager->CurrentPopup());
  EXPECT_TRUE(manager->CurrentState().As<TestStateB>());
  PressBack();
  EXPECT_TRUE(manager->CurrentState().As<TestStateA>());
  EXPECT_EQ(backEvents.size(), 3u);
}

TEST_F(GameManagerTest, HoldingTheBackKeyDoesNotRepeat) {
  manager->OpenState<TestStateA>(false);
  manager->OpenPopup<TestPopup>();
  manager->OpenPopup<TestPopup2>();
  // Key down with no release. Over five frames this closes just one of the two popups; a repeat
  // per frame would have emptied the stack.
  Input::QueueKey(KeyCode::Escape, true);
  RunFrames(5);
  EXPECT_EQ(manager->stateStack.size(), 1u);
}

TEST_F(GameManagerTest, PopupThatIgnoresBackBlocksEverythingBeneath) {
  manager->OpenState<TestStateA>(false);
  manager->OpenPopup<TestPopup>();
  auto stubborn = manager->OpenPopup<StubbornPopup>();
  PressBack();
  PressBack();
  EXPECT_EQ(manager->CurrentPopup(), stubborn);
  // Two presses leave both popups open, because the press isn't passed on to the popup below when
  // the top one ignores it.
  EXPECT_EQ(manager->stateStack.size(), 2u);
  EXPECT_TRUE(backEvents.empty());
}

TEST_F(GameManagerTest, ClosePopupCounts) {
  EXPECT_EQ(manager->ClosePopup(false), 0);
  manager->OpenPopup<TestPopup>();
  manager->OpenPopup<TestPopup2>();
  manager->OpenPopup<TestPopup>();
  // The result is the number of popups left, not the number closed: three were open and one was
  // closed.
  EXPECT_EQ(manager->ClosePopup(false), 2);
  EXPECT_EQ(manager->ClosePopup(true), 0);
  EXPECT_FALSE(manager->CurrentPopup());
  EXPECT_EQ(manager->ClosePopup(true), 0);
}

// A popup's object destroyed by someone else, at once or at the end of the frame.
TEST_F(GameManagerTest, PopupsDestroyedOutsideTheManagerAreDroppedFromTheStack) {
  for (bool immediate : {true, false}) {
    SCOPED_TRACE(immediate);
    // Empties the stack between the two passes, so each starts from the same state.
    manager->ClosePopup(true);
    auto lower = manager->OpenPopup<TestPopup>();
    auto middle = manager->OpenPopup<TestPopup2>();
    auto upper = manager->OpenPopup<TestPopup>();
    // Takes out the two upper popups and leaves the lowest, so the manager has to skip more than
    // one dead entry to find a live one.
    for (const Ref<GameState>& popup : {Ref<GameState>(middle), Ref<GameState>(upper)}) {
      if (immediate)
        popup->gameObject().scene().DestroyImmediate(popup->gameObject());
      else
        ss::Destroy(Ref<GameObject>(popup->gameObject()));
    }
    // Destroy takes effect at the end of the frame, so the deferred pass needs a frame before the
    // references go dead.
    if (!immediate) RunFrames(1);
    EXPECT_EQ(manager->CurrentPopup(), lower);
    // Closes `lower`, the one live popup. Counting the two destroyed entries would give 2.
    EXPECT_EQ(manager->ClosePopup(false), 0);  // the dead ones do not count
    EXPECT_FALSE(manager->CurrentPopup());
    manager->OpenPopup<TestPopup>();
    auto dead = manager->OpenPopup<TestPopup2>();
    dead->gameObject().scene().DestroyImmediate(dead->gameObject());
    EXPECT_EQ(manager->ClosePopup(true), 0);  // returns instead of spinning
    EXPECT_TRUE(manager->stateStack.empty());
    // The reference is already dead, so closing it reports false instead of touching the object.
    EXPECT_FALSE(manager->ClosePopup(dead));
  }
}

TEST_F(GameManagerTest, AStateWhoseTemplateLacksItsComponentLeavesTheCurrentOneOpen) {
  auto a = manager->OpenState<TestStateA>(false);
  auto b = manager->OpenState<TestStateB>(false);
  // Replaces the good template with one that has the right name but no component, so loading works
  // and finding the state on it fails.
  Resources::AddText("Menus/TestStateA", R"({"name": "TestStateA", "rect": {}})");
  // Drops the two events from the setup, so the check further down sees only what the failed
  // attempts report.
  opened.clear();
  // Opening the broken one, and going back to it, both stay where they are.
  EXPECT_FALSE(manager->OpenState<TestStateA>(false));
  EXPECT_EQ(manager->CurrentState(), b);
  EXPECT_EQ(manager->typeStack.size(), 2u);
  EXPECT_TRUE(log_.Contains("State TestStateA could not be opened; staying in the current state",
                            LogLevel::Error));
  PressBack();
  EXPECT_EQ(manager->CurrentState(), b);
  // The current state must still be alive, not just still referenced: it may be closed only after
  // its replacement has been made.
  EXPECT_TRUE(b);
  // The failed back must leave A's entry in the history. Were it removed first, the press after
  // the repair would have nothing to return to.
  EXPECT_EQ(manager->typeStack.size(), 2u);
  EXPECT_TRUE(opened.empty());
  // Once the template is whole again, back works.
  AddScreen("TestStateA");
  PressBack();
  EXPECT_TRUE(manager->CurrentState().As<TestStateA>());
  EXPECT_EQ(manager->typeStack.size(), 1u);
}

TEST_F(GameManagerTest, ClosingAPopupTwiceOrBackOnAClosedOneDoesNothing) {
  manager->OpenState<TestStateA>(false);
  auto lower = manager->OpenPopup<TestPopup>();
  auto upper = manager->OpenPopup<TestPopup2>();
  EXPECT_TRUE(manager->ClosePopup(lower));  // from the middle of the stack
  EXPECT_FALSE(manager->ClosePopup(lower));
  EXPECT_FALSE(manager->ClosePopup(Ref<GameState>()));
  // Going back on a popup that has already left the stack reports nothing and leaves the popup
  // above it alone.
  manager->Back(lower);
  EXPECT_TRUE(backEvents.empty());
  EXPECT_EQ(manager->CurrentPopup(), upper);
  EXPECT_TRUE(manager->CurrentState().As<TestStateA>());
}

TEST_F(GameManagerTest, OpeningAStateKeepsOpenPopupsOnTheStack) {
  manager->OpenState<TestStateA>(false);
  auto popup = manager->OpenPopup<TestPopup>();
  auto b = manager->OpenState<TestStateB>(false);
  EXPECT_EQ(manager->CurrentPopup(), popup);
  // The new state is attached after the popup, so it draws over it.
  EXPECT_GT(b->transform().GetSiblingIndex(), popup->transform().GetSiblingIndex());
  // The popup still gets the back press first, although the newer state is drawn above it.
  PressBack();
  EXPECT_FALSE(manager->CurrentPopup());
  EXPECT_EQ(manager->CurrentState(), b);
}

TEST_F(GameManagerTest, ClosedStateLingersForItsHideAnimationWhileTheNewOneIsCurrent) {
  // Replaces the template from SetUp, whose hide delay is 0, and has to come before the state is
  // opened.
  AddScreen("TestStateA", 0.3f);
  auto a = manager->OpenState<TestStateA>(false);
  RunFrames(1);
  auto b = manager->OpenState<TestStateB>(false);
  EXPECT_EQ(manager->CurrentState(), b);
  EXPECT_TRUE(a);
  // 47 frames are about 0.783 s, just short of the 0.8 s; the two frames after them make 49, about
  // 0.817 s, and the object is gone by then.
  RunFrames(47, 1.0f / 60);  // 0.3 s delay + 0.5 s of animation = 0.8 s
  EXPECT_TRUE(a);
  RunFrames(2, 1.0f / 60);
  EXPECT_FALSE(a);
}

TEST_F(GameManagerTest, MissingTemplateLogsAndChangesNothing) {
  // Has no template under "Menus/", so the lookup by class name fails.
  class NoTemplate : public GameState {};
  auto a = manager->OpenState<TestStateA>(false);
  manager->OpenPopup<TestPopup>();
  // Asks for a history reset too. The reset must not happen when the open fails, which the
  // `typeStack` check below confirms.
  EXPECT_FALSE(manager->OpenState(StateClass::Of<NoTemplate>(), true));
  EXPECT_FALSE(manager->OpenPopup(StateClass::Of<NoTemplate>()));
  EXPECT_TRUE(log_.Contains("game could not find NoTemplate", LogLevel::Error));
  EXPECT_EQ(manager->CurrentState(), a);
  EXPECT_EQ(manager->typeStack.size(), 1u);
  EXPECT_EQ(manager->stateStack.size(), 1u);
}

TEST_F(GameManagerTest, PopupFromALiveTemplateObjectIsACopy) {
  auto source = manager->OpenPopup<TestPopup>();
  manager->ClosePopup(source);
  // The closed popup has left the stack, but no frame has run since, so its object still exists
  // and can be copied.
  auto copy = manager->OpenPopup<TestPopup>(Ref<GameObject>(source->gameObject()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy->gameObject().name(), "TestPopup");
  EXPECT_EQ(manager->CurrentPopup(), copy);
}

TEST_F(GameManagerTest, CanvasGetsTheMainCameraWhenItHasNone) {
  EXPECT_FALSE(manager->canvas->worldCamera);
  manager->OpenPopup<TestPopup>();
  EXPECT_EQ(manager->canvas->worldCamera, Camera::main());
}

TEST_F(GameManagerTest, AccessorFindsTheSceneManagerOrMakesOne) {
  EXPECT_EQ(GameManager::Game(), manager);
  // Throws the whole scene away. The new runtime is built without SetUpScene, so it holds no
  // manager to be found.
  runtime_.reset();
  runtime();
  auto made = GameManager::Game();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->gameObject().name(), "Game");
  // The manager made on demand outlives scene changes, and the second call returns the same one
  // instead of making another.
  EXPECT_TRUE(made->gameObject().persistent());
  EXPECT_EQ(GameManager::Game(), made);
}

class DelayCallTest : public ShellTest {};

TEST_F(DelayCallTest, ShortDelaysRunAtOnceLongerOnesOnALaterFrame) {
  SetUpScene();
  int calls = 0;
  // 0.001 s is short enough to run inside DelayCall itself, before it returns; 0.002 s already
  // waits for a frame. Callers can't assume that the action runs later.
  manager->DelayCall(0.001f, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  manager->DelayCall(0.002f, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  RunFrames(1);
  EXPECT_EQ(calls, 2);
}

TEST_F(DelayCallTest, DeactivatingTheObjectCancelsTheCall) {
  SetUpScene();
  int calls = 0;
  manager->DelayCall(0.5f, [&] { ++calls; });
  // Switching the object back on doesn't revive the pending call. Sixty frames at 60 a second
  // cover 1 s, well past the 0.5 s delay.
  manager->gameObject().SetActive(false);
  manager->gameObject().SetActive(true);
  RunFrames(60);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ss::test

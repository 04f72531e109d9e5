/*
 * Checks the queue that runs commands one at a time while no popup is open. Add stores a delay and
 * an action, and a runner on the game manager's object counts the delay down frame by frame and
 * then runs the action. An open popup stops both the countdown and the commands, including a popup
 * opened by a command itself. The tests use Note to record the order of execution in `ran`.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FieldIO.h"
#include "shell/PopupQueue.h"
#include "shell/ShellFixture.h"

namespace ss::test {

class QueueTestPopup : public GameState {};
SS_COMPONENT(QueueTestPopup);

namespace {

class PopupQueueTest : public ShellTest {
 protected:
  void SetUp() override {
    SetUpScene();
    AddScreen("QueueTestPopup");
  }
  // Takes the name by value and copies it into the lambda, since the command runs frames after the
  // caller's argument is gone.
  std::function<void()> Note(std::string name) {
    return [this, name] { ran.push_back(name); };
  }
  // 60 frames a second.
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }

  std::vector<std::string> ran;
};

TEST_F(PopupQueueTest, DelayCountsOnlyWhileNoPopupIsOpen) {
  PopupQueue::Add(2, Note("A"));
  RunSeconds(1);
  auto popup = manager->OpenPopup<QueueTestPopup>();
  RunSeconds(3);
  EXPECT_TRUE(ran.empty()) << "a popup holds the queue";
  manager->ClosePopup(popup);
  // 1 s before the popup and 0.9 s after it make 1.9 of the 2 s; the 3 s under the popup don't
  // count. The next 0.2 s pass the mark.
  RunSeconds(0.9f);
  EXPECT_TRUE(ran.empty()) << "the first second still counts; one more is due";
  RunSeconds(0.2f);
  EXPECT_EQ(ran, std::vector<std::string>{"A"});
  RunSeconds(3);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(PopupQueueTest, RunsInOrderOneAFrameOnceThePopupsAreGone) {
  auto popup = manager->OpenPopup<QueueTestPopup>();
  PopupQueue::Add(0, Note("A"));
  PopupQueue::Add(0, Note("B"));
  PopupQueue::Add(0.5f, Note("C"));
  RunFrames(10);
  EXPECT_TRUE(ran.empty());
  manager->ClosePopup(popup);
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"A"}));
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
  // C's 0.5 s starts only when B has run, so 0.4 s isn't enough and 0.6 s is.
  RunSeconds(0.4f);
  EXPECT_EQ(ran.size(), 2u);
  RunSeconds(0.2f);
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(PopupQueueTest, ACommandThatOpensAPopupHoldsTheRest) {
  PopupQueue::Add(0, [this] {
    ran.push_back("A");
    manager->OpenPopup<QueueTestPopup>();
  });
  PopupQueue::Add(0, Note("B"));
  // Five frames would be plenty for B, so only the popup opened by A is holding it back.
  RunFrames(5);
  EXPECT_EQ(ran, (std::vector<std::string>{"A"}));
  manager->ClosePopup(false);
  RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PopupQueueTest, DelayIsGameTime) {
  Time::SetTimeScale(0.5f);
  PopupQueue::Add(1, Note("A"));
  // At half speed 1.9 s of frames are 0.95 s of game time, and the 0.2 s after that bring it to
  // 1.05 s.
  RunSeconds(1.9f);
  EXPECT_TRUE(ran.empty());
  RunSeconds(0.2f);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(PopupQueueTest, TheRunnerLivesOnceOnTheGameManager) {
  PopupQueue::Add(0, Note("A"));
  PopupQueue::Add(0, Note("B"));
  auto runner = PopupQueue::runner();
  ASSERT_TRUE(runner);
  EXPECT_EQ(&runner->gameObject(), &manager->gameObject());
  EXPECT_EQ(manager->gameObject().GetComponents<MonoPopupQueue>().size(), 1u);
  // A stray second runner does not run commands twice as fast.
  GameObject::Create("Stray")->AddComponent<MonoPopupQueue>();
  RunFrames(1);
  // With two runners in the scene, B must still wait for the next frame.
  EXPECT_EQ(ran, (std::vector<std::string>{"A"}));
}

TEST_F(PopupQueueTest, AFailingCommandIsLoggedAndTheQueueGoesOn) {
  PopupQueue::Add(0, [] { throw std::runtime_error("no popup today"); });
  PopupQueue::Add(0, {});
  PopupQueue::Add(0, Note("B"));
  // Two frames are enough for the throwing command and B, because the empty action is refused in
  // Add and takes no turn.
  RunFrames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"B"}));
  EXPECT_TRUE(log_.Contains("PopupQueue command failed: no popup today", LogLevel::Error));
  EXPECT_TRUE(log_.Contains("PopupQueue.Add: no action given", LogLevel::Warning));
}

}  // namespace
}  // namespace ss::test

/*
 * Checks that Camera::main() follows the cameras' present tag, enabled state, active state and
 * existence, even after it has already found one.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"

namespace ss::test {
namespace {

class MainCameraTest : public RuntimeTest {
 protected:
  Ref<Camera> Make(const std::string& name, const std::string& tag = "MainCamera") {
    auto go = GameObject::Create(name);
    go->SetTag(tag);
    return go->AddComponent<Camera>();
  }
};

TEST_F(MainCameraTest, IsTheFirstEnabledCameraTaggedMain) {
  runtime();
  // Enabled but without the main tag, so it must not be picked although it was made first.
  Make("side", "Untagged");
  EXPECT_FALSE(Camera::main());
  auto first = Make("first");
  auto second = Make("second");
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::main(), first);  // asked again, from what it found before
}

// Each step builds on the state the one before left, so their order matters.
TEST_F(MainCameraTest, FollowsChangesToTheCameraItFoundBefore) {
  runtime();
  auto first = Make("first");
  auto second = Make("second");
  ASSERT_EQ(Camera::main(), first);

  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), first);

  first->gameObject().SetTag("Untagged");
  // Neither qualifies now: first has lost its tag and second's object is inactive.
  EXPECT_FALSE(Camera::main());
  second->gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), second);

  Destroy(Ref<GameObject>(second->gameObject()));
  // The destroyed object gets a frame to go away before the lookup.
  RunFrames(1);
  EXPECT_FALSE(Camera::main());
}

}  // namespace
}  // namespace ss::test

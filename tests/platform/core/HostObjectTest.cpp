// The engine's host object, which the game manager and the game's services share.
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace ss::test {
namespace {

using HostObjectTest = RuntimeTest;

TEST_F(HostObjectTest, TakesTheScenesGameObjectWhenThereIsOne) {
  runtime();
  // Made first, so that simply taking the first object of the scene would fail the test.
  GameObject::Create("Other");
  Ref<GameObject> scenes = GameObject::Create("Game");
  EXPECT_EQ(GameObject::Host().get(), scenes.get());
  EXPECT_EQ(GameObject::Host().get(), scenes.get());
}

TEST_F(HostObjectTest, IsMadeOnceWhenTheSceneHasNoneAndOutlivesASceneLoad) {
  runtime();
  Ref<GameObject> host = GameObject::Host();
  ASSERT_TRUE(host);
  EXPECT_EQ(host->name(), "Game");
  // A second request must find the object made by the first, not make another.
  EXPECT_EQ(GameObject::Host().get(), host.get());

  // The next scene has no object called "Game", so a host that was lost in the load would be
  // replaced by a new one and the pointers would differ.
  Resources::AddText("Test/Scenes/Next", R"({"objects": [{"name": "A"}]})");
  runtime().LoadScene("Test/Scenes/Next");
  RunFrames(1);
  EXPECT_TRUE(host);
  EXPECT_EQ(GameObject::Host().get(), host.get());
}

TEST_F(HostObjectTest, ADestroyedHostIsMadeAgain) {
  runtime();
  Ref<GameObject> first = GameObject::Host();
  Destroy(first);
  // Destruction waits for the end of a frame, and the old reference then tests false. Host() must
  // notice this and not hand out the dead object.
  RunFrames(1);
  ASSERT_FALSE(first);
  Ref<GameObject> second = GameObject::Host();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->name(), "Game");
}

}  // namespace
}  // namespace ss::test

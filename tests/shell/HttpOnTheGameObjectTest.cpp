/*
 * Checks that Http::Instance() places its component on the game manager's object and that this
 * object is persistent, both when no manager was set up beforehand and when one already stands in
 * the scene.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "services/Http.h"
#include "shell/GameManager.h"

namespace ss::test {
namespace {

// The web requests live on the game manager's object, which outlives every scene.
using HttpOnTheGameObjectTest = RuntimeTest;

TEST_F(HttpOnTheGameObjectTest, RunsOnTheGameManagersObject) {
  runtime();
  Ref<Http> http = Http::Instance();
  ASSERT_TRUE(http);
  // A second request must find the same component; the count below would show a duplicate.
  EXPECT_EQ(Http::Instance(), http);
  EXPECT_EQ(&http->gameObject(), &GameManager::Game()->gameObject());
  EXPECT_TRUE(http->gameObject().persistent());
  EXPECT_EQ(GameManager::Game()->gameObject().GetComponents<Http>().size(), 1u);
}

TEST_F(HttpOnTheGameObjectTest, TheObjectFoundInTheSceneIsMadePersistent) {
  runtime();
  auto go = GameObject::Create("Game");
  go->AddComponent<GameManager>();
  ASSERT_FALSE(go->persistent());
  // The object was not persistent a line earlier, so this call is what makes it so.
  Ref<Http> http = Http::Instance();
  EXPECT_EQ(&http->gameObject(), go.get());
  EXPECT_TRUE(go->persistent());
}

}  // namespace
}  // namespace ss::test

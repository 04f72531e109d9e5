#include <gtest/gtest.h>

#include "RacerFixture.h"
#include "config/PimConfig.h"
#include "gameplay/Ball.h"
#include "gameplay/Dynamite.h"
#include "gameplay/EffectOnDestroy.h"
#include "gameplay/Glass.h"
#include "gameplay/PhysicsLayer.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ss::test {
namespace {

// Obstacles hit by real bodies: a small sphere dropped from just above lands on them.
class ObstacleTest : public RacerTest {
 protected:
  // A falling sphere on `layer`, released 1.5 above `onto`.
  static Ref<GameObject> Drop(int layer, Vector3 onto) {
    auto go = GameObject::Create("Dropped");
    go->SetLayer(layer);
    go->transform().SetPosition(onto + Vector3(0, 1.5f, 0));
    go->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    go->AddComponent<SphereCollider>();
    go->AddComponent<Rigidbody>();
    return go;
  }
};

TEST_F(ObstacleTest, GlassCracksAStagePerHitAndBreaksAfterTheLast) {
  auto glass = Box("Glass", PhysicsLayer::Glass(), {0, 0, 0}, {3, 0.5f, 3});
  std::vector<Ref<GameObject>> stages;
  for (int i = 0; i < 3; ++i) {
    auto stage = GameObject::Create("Stage" + std::to_string(i));
    stage->transform().SetParent(&glass->transform(), false);
    stages.push_back(stage);
  }
  // As in a template: the stages are in place before the pane wakes.
  glass->SetActive(false);
  auto pane = glass->AddComponent<Glass>();
  pane->visuals = stages;
  glass->SetActive(true);
  RunFrames(1);
  EXPECT_TRUE(stages[0]->activeSelf());
  EXPECT_FALSE(stages[1]->activeSelf());
  EXPECT_FALSE(stages[2]->activeSelf());

  struct Expect {
    int shown;  // -1: broken
    int cracks, breaks;
  };
  const Expect after[] = {{1, 1, 0}, {2, 2, 0}, {-1, 2, 1}};
  for (int hit = 0; hit < 3; ++hit) {
    auto ball = Drop(PhysicsLayer::Default(), {static_cast<float>(hit) - 1, 0.25f, 0});
    // One touch per drop: the body goes as soon as it has hit.
    ASSERT_TRUE(runtime().RunUntil(
        [&] { return Played("glassCracking") + Played("glassBreaking") > hit; }, 120));
    Destroy(ball);
    RunFrames(1);
    SCOPED_TRACE("hit " + std::to_string(hit + 1));
    EXPECT_EQ(Played("glassCracking"), after[hit].cracks);
    EXPECT_EQ(Played("glassBreaking"), after[hit].breaks);
    if (after[hit].shown < 0) {
      EXPECT_FALSE(glass);
    } else {
      ASSERT_TRUE(glass);
      EXPECT_EQ(pane->index, after[hit].shown);
      for (int s = 0; s < 3; ++s) EXPECT_EQ(stages[s]->activeSelf(), s == after[hit].shown) << s;
    }
  }
}

TEST_F(ObstacleTest, DynamiteHitByABallRemovesOnlyTheBlocksWithinItsRadius) {
  PimConfig::Gameplay().dynamite = 2;
  auto stick = Box("Dynamite", PhysicsLayer::Dynamite(), {0, 0, 0});
  stick->AddComponent<Dynamite>();
  // Boxes of size 1 at these distances: the query finds a collider that reaches the sphere.
  auto near = Box("NearBlock", PhysicsLayer::Block(), {0, 0, 2});
  auto far = Box("FarBlock", PhysicsLayer::Block(), {0, 0, 3});
  auto wall = Box("NearWall", PhysicsLayer::Ground(), {0, 0, -2});
  RunFrames(1);
  // A body on another layer sets nothing off.
  auto stone = Drop(PhysicsLayer::Default(), {0, 0.5f, 0});
  RunFrames(60);
  EXPECT_TRUE(stick);
  EXPECT_EQ(Played("dynamite"), 0);
  Destroy(stone);
  RunFrames(1);

  Drop(PhysicsLayer::Ball(), {0, 0.5f, 0});
  RunFrames(60);
  EXPECT_FALSE(stick);
  EXPECT_FALSE(near);
  EXPECT_TRUE(far);
  EXPECT_TRUE(wall);
  EXPECT_EQ(Played("dynamite"), 1);
}

TEST_F(ObstacleTest, EffectOnDestroyLeavesItsEffectAtTheOffsetForItsDelay) {
  AddByPath("Effects/Shards", R"({"name": "Shards",
      "transform": {"euler": {"x": 0, "y": 45, "z": 0}}})");
  auto crate = GameObject::Create("Crate");
  crate->transform().SetPosition({1, 2, 3});
  crate->transform().SetLocalEulerAngles({0, 90, 0});
  auto effect = crate->AddComponent<EffectOnDestroy>();
  effect->effectPrefab = "Effects/Shards";
  effect->offset = {0, 0, 2};  // in the crate's frame: 2 along its forward, the world's +x
  effect->destroyDelay = 0.5f;
  Destroy(crate);
  RunFrames(1);
  auto shards = GameObject::Find("Shards");
  ASSERT_TRUE(shards);
  EXPECT_NEAR(shards->transform().position().x, 3, 1e-4);
  EXPECT_NEAR(shards->transform().position().z, 3, 1e-4);
  EXPECT_NEAR(shards->transform().eulerAngles().y, 45, 1e-3);  // the template's own rotation
  RunFrames(31);
  EXPECT_FALSE(shards);
}

TEST_F(ObstacleTest, EffectOnDestroyMakesNothingWhileDisabledOrOnceQuitting) {
  AddByPath("Effects/Shards", R"({"name": "Shards"})");
  for (bool quitting : {false, true}) {
    auto crate = GameObject::Create("Crate");
    auto effect = crate->AddComponent<EffectOnDestroy>();
    effect->effectPrefab = "Effects/Shards";
    EffectOnDestroy::SetDisabled(!quitting);
    effect->quitting = quitting;
    Destroy(crate);
    RunFrames(1);
    EXPECT_FALSE(GameObject::Find("Shards")) << (quitting ? "quitting" : "disabled");
  }
}

}  // namespace
}  // namespace ss::test

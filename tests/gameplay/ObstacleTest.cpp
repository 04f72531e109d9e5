#include <gtest/gtest.h>

#include "RacerFixture.h"
#include "config/PimConfig.h"
#include "gameplay/Ball.h"
#include "gameplay/Bumper.h"
#include "gameplay/Dynamite.h"
#include "gameplay/EffectOnDestroy.h"
#include "gameplay/Glass.h"
#include "gameplay/PhysicsLayer.h"
#include "platform/anim/Animation.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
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

// A bumper head as the segment templates have it: a solid sphere on the Obstacle layer with a
// pop clip on its animator.
Ref<Bumper> MakeBumper(Vector3 at, float kick) {
  auto head = GameObject::Create("Bumper");
  head->SetActive(false);  // as in a template: the clip is in place when the animator wakes
  head->SetLayer(LayerMask::NameToLayer("Obstacle"));
  head->transform().SetPosition(at);
  head->AddComponent<SphereCollider>()->SetRadius(0.5f);
  auto pop = head->AddComponent<Animation>();
  AnimationClip clip;
  clip.name = "Pop";
  clip.length = 0.25f;
  pop->clips = {clip};
  pop->clip = "Pop";
  pop->playAutomatically = false;
  auto bumper = head->AddComponent<Bumper>();
  bumper->kick = kick;
  bumper->animator = pop;
  head->SetActive(true);
  return bumper;
}

class BumperTest : public ObstacleTest {
 protected:
  // The highest a body gets over the next frames.
  float Apex(const Ref<GameObject>& body, int frames) {
    float top = body->transform().position().y;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      top = std::max(top, body->transform().position().y);
    }
    return top;
  }
};

TEST_F(BumperTest, ABumperKicksABallHigherThanItFellFromAndPops) {
  auto bumper = MakeBumper({0, 0, 0}, 3);
  RunFrames(1);
  // Dropped 1.5 above the top of the head: a plain solid would stop it there.
  auto ball = Drop(PhysicsLayer::Ball(), {0, 0.5f, 0});
  const float dropped = ball->transform().position().y;
  ASSERT_TRUE(runtime().RunUntil([&] { return bumper->hits > 0; }, 120));
  EXPECT_TRUE(bumper->animator->IsPlaying());
  const Vector3 after = ball->GetComponent<Rigidbody>()->velocity();
  // Mirrored (about 5.4 up) and kicked 3 more; straight up, since it came straight down.
  EXPECT_GT(after.y, 7.5f);
  EXPECT_NEAR(after.z, 0, 0.3f);
  EXPECT_GT(Apex(ball, 60), dropped + 1);
  EXPECT_EQ(bumper->hits, 1);
}

TEST_F(BumperTest, ABumperKicksOnlyBalls) {
  auto bumper = MakeBumper({0, 0, 0}, 3);
  RunFrames(1);
  auto stone = Drop(PhysicsLayer::Default(), {0, 0.5f, 0});
  const float dropped = stone->transform().position().y;
  EXPECT_LT(Apex(stone, 90), dropped + 0.01f);
  EXPECT_EQ(bumper->hits, 0);
  EXPECT_FALSE(bumper->animator->IsPlaying());
}

// The kick in the plane of the lane, for balls meeting the head (radius 0.5 at the origin)
// from each side: mirrored off the surface when coming at it, then pushed outwards.
TEST_F(BumperTest, ABumperMirrorsTheBallOffItsSurfaceAndPushesItOutwards) {
  auto bumper = MakeBumper({0, 0, 0}, 3);
  struct Case {
    const char* side;
    Vector3 at, incoming, leaving;
  };
  const Case cases[] = {{"falling on the top", {0, 0.75f, 0}, {0, -5, 2}, {0, 8, 2}},
                        {"rising into the back", {0, 0, -0.75f}, {0, 4, 5}, {0, 4, -8}},
                        {"along the top", {0, 0.75f, 0}, {0, 0, 5}, {0, 3, 5}},
                        {"already leaving", {0, 0.75f, 0}, {0, 2, 1}, {0, 5, 1}},
                        // The across-lane part is dropped: balls keep to their lane.
                        {"off the side of the lane", {0.25f, 0.75f, 0}, {1, -5, 0}, {0, 8, 0}},
                        {"at the very centre", {0, 0, 0}, {0, 0, 0}, {0, 3, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    ExpectNear(bumper->KickedVelocity(c.at, c.incoming), c.leaving);
  }
}

}  // namespace
}  // namespace ss::test

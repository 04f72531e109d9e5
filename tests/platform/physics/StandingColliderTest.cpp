// Colliders without a body cost a step nothing while they stand still; these tests check that
// one moved after a long rest, by itself or through its parents, is still where physics sees
// it, and that a long track of them (rebuilt into a balanced broadphase tree) still meets
// every ball.
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/core/Scene.h"

namespace ss::test {
namespace {

using StandingColliderTest = PhysicsTest;

// A floor three levels down a hierarchy stands still for four seconds (a block asleep all the
// while); then one change moves it (or changes what it meets) and a ball is dropped over where
// it should now be.
TEST_F(StandingColliderTest, AColliderMovedAfterALongRestIsWhereTheNextStepSeesIt) {
  struct Case {
    const char* what;
    // Moves the floor (under root/holder) so that it ends up around (10, -0.5, 0), or not.
    std::function<void(GameObject& root, GameObject& holder, GameObject& floor)> change;
    bool ballRests;  // on the moved floor; else it falls through where the floor is not
  };
  const std::vector<Case> cases = {
      {"its own position",
       [](GameObject&, GameObject&, GameObject& f) {
         f.transform().SetPosition({10, -0.5f, 0});
       },
       true},
      {"its parent's position",
       [](GameObject&, GameObject& h, GameObject&) {
         h.transform().Translate({10, 0, 0});
       },
       true},
      {"its grandparent's move and turn",
       // Half round the z axis, the floor hangs above its parents: (10, -1, 0) + (0, 0.5, 0).
       [](GameObject& r, GameObject&, GameObject&) {
         r.transform().SetPosition({10, -1, 0});
         r.transform().SetRotation(EulerDegrees({0, 0, 180}));
       },
       true},
      {"a move to another parent",
       [](GameObject&, GameObject&, GameObject& f) {
         auto away = GameObject::Create("away");
         away->transform().SetPosition({10, 0, 0});
         f.transform().SetParent(&away->transform(), false);
         f.transform().SetLocalPosition({0, -0.5f, 0});
       },
       true},
      {"its layer, to one balls pass",
       [](GameObject&, GameObject&, GameObject& f) {
         f.transform().SetPosition({10, -0.5f, 0});
         f.SetLayer(Layer("Ball"));
       },
       false},
      {"its destruction",
       [](GameObject&, GameObject&, GameObject& f) {
         f.transform().SetPosition({10, -0.5f, 0});
         Destroy(Ref<GameObject>(f));
       },
       false},
  };
  // The floor is a collider without a body, or a block: a body held on every axis.
  for (const bool block : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (block ? " (block)" : " (collider)"));
      auto root = GameObject::Create("root");
      auto holder = GameObject::Create("holder");
      holder->transform().SetParent(&root->transform());
      auto floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4});
      if (block) floor->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
      floor->transform().SetParent(&holder->transform());
      Seconds(4);
      c.change(*root, *holder, *floor);
      auto ball = Ball("ball", {10, 1, 0});
      Seconds(1.5f);
      if (c.ballRests) {
        EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
        EXPECT_EQ(Probe(ball)->collisions, std::vector<std::string>{"floor"});
      } else {
        EXPECT_LT(ball->transform().position().y, -2.0f);
        EXPECT_TRUE(Probe(ball)->collisions.empty());
      }
      // Nothing is left where the floor stood before.
      EXPECT_TRUE(Physics::OverlapSphere({0, -0.5f, 0}, 0.3f, ~0u).empty());
      Destroy(ball);
      Destroy(root);
      if (floor) Destroy(floor);
      Steps(1);
    }
}

// A sleeping ball on a floor that has stood still wakes and falls when the floor's parent
// carries the floor away, however long both rested.
TEST_F(StandingColliderTest, ABallAsleepOnAFloorFallsWhenTheFloorsParentCarriesItAway) {
  auto holder = GameObject::Create("holder");
  auto floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4}, "Block");
  floor->transform().SetParent(&holder->transform());
  auto ball = Ball("ball", {0, 0.25f, 0});
  Seconds(6);
  ASSERT_TRUE(Body(ball)->IsSleeping());
  holder->transform().SetPosition({0, 0, 20});
  Seconds(0.5f);
  EXPECT_FALSE(Body(ball)->IsSleeping());
  EXPECT_LT(ball->transform().position().y, -0.5f);
}

// Two hundred tiles in a row, built at once as a long track is: once they have settled the
// broadphase keeps them in a balanced tree; balls dropped anywhere along the row, before and
// after, land on the tile under them, and a ball rolled along it keeps meeting tiles.
TEST_F(StandingColliderTest, BallsMeetEveryTileOfALongRowBeforeAndAfterItSettles) {
  constexpr int kTiles = 200;
  std::vector<Ref<GameObject>> tiles;
  for (int i = 0; i < kTiles; ++i) {
    tiles.push_back(Box("tile" + std::to_string(i), {i * 2.0f, -0.5f, 0}, {2, 1, 4}));
    if (i % 3 == 0) Box("wall" + std::to_string(i), {i * 2.0f, 1, 2.5f}, {2, 3, 1});
  }
  auto dropAt = [&](int tile) {
    auto ball = Ball("ball" + std::to_string(tile), {tile * 2.0f, 1, 0});
    return ball;
  };
  std::vector<Ref<GameObject>> balls = {dropAt(0), dropAt(101), dropAt(kTiles - 1)};
  Seconds(2);  // the tiles have settled into the resting tree by now
  for (int tile : {7, 50, 133, 198}) balls.push_back(dropAt(tile));
  Seconds(2);
  for (const Ref<GameObject>& ball : balls) {
    SCOPED_TRACE(ball->name());
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
    ASSERT_EQ(Probe(ball)->collisions.size(), 1u);
    EXPECT_EQ(Probe(ball)->collisions[0].substr(0, 4), "tile");
  }
  // A ball sent along the row from the first tile passes over tile after tile.
  auto roller = Ball("roller", {1, 0.25f, -1});
  Body(roller)->SetVelocity({12, 0, 0});
  Seconds(3);
  EXPECT_GT(roller->transform().position().x, 20.0f);
  EXPECT_NEAR(roller->transform().position().y, 0.25f, 0.05f);
  EXPECT_GE(Probe(roller)->collisions.size(), 8u);
}

}  // namespace
}  // namespace ss::test

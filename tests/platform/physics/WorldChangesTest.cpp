// Colliders and bodies that come and go while others rest: whatever leaves the world (and
// whatever takes its place in Bullet's lists), the rest still move, meet and wake.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace ss::test {
namespace {

struct ChangeCase {
  const char* name;
  // What leaves (or joins) the world once everything is at rest; returns the tiles that are
  // gone for good.
  std::function<std::vector<std::string>(std::vector<Ref<GameObject>>& tiles,
                                         Ref<GameObject>& block, Ref<GameObject>& sleeper)>
      change;
};

class WorldChangesTest : public PhysicsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(WorldChangesTest, WhatStaysMeetsBallsAndAResterWakesWhenHit) {
  // A row of tiles, a block held on every axis and a ball gone to sleep on a tile, made in
  // that order (the sleeper is the world's last object).
  std::vector<Ref<GameObject>> tiles;
  for (int i = 0; i < 8; ++i)
    tiles.push_back(Box("tile" + std::to_string(i), {0, -0.5f, i * 2.0f}, {1, 1, 1.5f}));
  auto block = Box("block", {0, 0.5f, 20}, {1, 1, 1}, "Block");
  block->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
  auto sleeper = Ball("sleeper", {0, 0.25f, 6});
  sleeper->SetLayer(Layer("Block"));  // thrown balls pass through balls, not blocks
  Seconds(3);
  ASSERT_TRUE(Body(sleeper)->IsSleeping());

  const std::vector<std::string> gone = GetParam().change(tiles, block, sleeper);
  Steps(2);

  // Every tile still there catches a ball dropped on it (but the sleeper's, and the next one it
  // is knocked onto).
  std::vector<std::pair<std::string, Ref<GameObject>>> dropped;
  for (const Ref<GameObject>& tile : tiles) {
    if (!tile || tile->name() == "tile3" || tile->name() == "tile4") continue;
    const std::string name = tile->name();
    if (std::find(gone.begin(), gone.end(), name) != gone.end()) continue;
    dropped.emplace_back(name,
                         Ball("on " + name, tile->transform().position() + Vector3(0, 1.5f, 0)));
  }
  auto thrown = Ball("thrown", {0, 0.25f, 3});
  Body(thrown)->SetUseGravity(false);
  Body(thrown)->SetVelocity({0, 0, 8});
  Seconds(1);
  for (const auto& [tile, ball] : dropped) {
    EXPECT_EQ(Probe(ball)->collisions, std::vector<std::string>{tile}) << ball->name();
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f) << ball->name() << " lies on it";
  }
  EXPECT_FALSE(Body(sleeper)->IsSleeping());
  EXPECT_GT(sleeper->transform().position().z, 6.5f) << "knocked along by the thrown ball";
  const std::vector<std::string>& hits = Probe(sleeper)->collisions;
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits[0], "tile3");
  EXPECT_EQ(hits[1], "thrown");

  if (block) {
    // The held block still stops a ball and gives no way.
    auto atBlock = Ball("at block", {0, 0.5f, 17});
    Body(atBlock)->SetUseGravity(false);
    Body(atBlock)->SetVelocity({0, 0, 6});
    Seconds(1);
    EXPECT_EQ(Probe(atBlock)->collisions, std::vector<std::string>{"block"});
    EXPECT_LT(atBlock->transform().position().z, 19.6f);
    EXPECT_NEAR(block->transform().position().z, 20, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorldChangesTest,
    ::testing::Values(
        ChangeCase{"FirstTileDestroyed",
                   [](auto& tiles, auto&, auto&) {
                     Destroy(tiles[0]);
                     return std::vector<std::string>{"tile0"};
                   }},
        ChangeCase{"TilesOnBothSidesOfTheSleeperDestroyed",
                   [](auto& tiles, auto&, auto&) {
                     Destroy(tiles[2]);
                     Destroy(tiles[7]);
                     Destroy(tiles[4]);
                     return std::vector<std::string>{"tile2", "tile7", "tile4"};
                   }},
        ChangeCase{"HeldBlockDestroyed",
                   [](auto&, auto& block, auto&) {
                     Destroy(block);
                     block = {};
                     return std::vector<std::string>{};
                   }},
        ChangeCase{"TileSwitchedOffAndOnAgain",
                   [](auto& tiles, auto&, auto&) {
                     tiles[1]->SetActive(false);
                     tiles[5]->SetActive(false);
                     tiles[1]->SetActive(true);
                     return std::vector<std::string>{"tile5"};
                   }},
        ChangeCase{"TileAddedThenAnOlderOneDestroyed",
                   [](auto& tiles, auto&, auto&) {
                     auto added = GameObject::Create("tile8");
                     added->SetLayer(LayerMask::NameToLayer("Ground"));
                     added->transform().SetPosition({0, -0.5f, 16});
                     added->AddComponent<BoxCollider>()->SetSize({1, 1, 1.5f});
                     added->AddComponent<ContactProbe>();
                     tiles.push_back(added);
                     Runtime::Current()->RunFrames(1, 0.02f);  // it enters the world
                     Destroy(tiles[0]);
                     return std::vector<std::string>{"tile0"};
                   }},
        ChangeCase{
            "HeldBlockPushedByHand",
            [](auto&, auto& block, auto&) {
              // Held on every axis, a push moves it nowhere, but wakes it.
              block->template GetComponent<Rigidbody>()->AddForce({0, 0, 5}, ForceMode::Impulse);
              return std::vector<std::string>{};
            }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss::test

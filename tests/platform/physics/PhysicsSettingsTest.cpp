/*
 * Checks how layer names, the ignore matrix and gravity come out of the physics settings: from the
 * shipped asset, from a text with faulty entries, and from a text that is not JSON. Each test
 * starts the runtime first; the last two then register their own text before the first query, so
 * the answers have to come from that text. Warnings are read back through the log.
 */
#include "platform/physics/PhysicsSettings.h"

#include "PhysicsTestSupport.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

using PhysicsSettingsTest = RuntimeTest;

TEST_F(PhysicsSettingsTest, ShippedLayersCarryTheGamesNames) {
  runtime();
  for (const char* name :
       {"Default", "Ignore Raycast", "UI", "Player", "Ball", "Basket", "Obstacle", "Ground",
        "Trampoline", "Gem", "Block", "Dynamite", "Glass", "DeathZone", "Reward"}) {
    int layer = LayerMask::NameToLayer(name);
    EXPECT_GE(layer, 0) << name;
    EXPECT_EQ(LayerMask::LayerToName(layer), name);
  }
  // Prefabs carry these numbers.
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Ball"), 9);
  EXPECT_EQ(LayerMask::NameToLayer("Basket"), 10);
  // The unknown name adds no bit, so the mask is 512 + 1024 = 1536.
  EXPECT_EQ(LayerMask::GetMask({"Ball", "Basket", "no such layer"}), (1u << 9) | (1u << 10));
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 12));
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  EXPECT_FALSE(log_.Contains("PhysicsSettings"));
}

TEST_F(PhysicsSettingsTest, FaultyEntriesAreLoggedAndSkipped) {
  runtime();
  Resources::AddText("Configs/PhysicsSettings", R"({
    "layers": ["Default", "Ball", "Ball", "Ground"],
    "ignore": [["Ball", "Ground"], ["Ball"], ["Ball", "Nowhere"]],
    "gravity": {"x": 0, "y": -2, "z": 0}})");
  EXPECT_EQ(LayerMask::NameToLayer("Ball"), 1);
  // The dropped duplicate still uses up its index: 2 stays nameless and Ground keeps 3, its place
  // in the list.
  EXPECT_EQ(LayerMask::LayerToName(2), "");
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 3);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(1, 3));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 3));
  EXPECT_EQ(Physics::gravity(), Vector3(0, -2, 0));
  EXPECT_TRUE(
      log_.Contains("layer name used twice, the second is dropped: Ball", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("an ignore entry needs two layer names", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("unknown layer in ignore entry Ball / Nowhere", LogLevel::Warning));
}

TEST_F(PhysicsSettingsTest, WithoutTheAssetOnlyDefaultIsNamedAndEverythingCollides) {
  runtime();
  Resources::AddText("Configs/PhysicsSettings", "not json");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ball"), -1);
  // The shipped settings ignore this pair, so false here means that nothing of their matrix is in
  // force.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 9));
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  EXPECT_TRUE(log_.Contains("only \"Default\" is named", LogLevel::Warning));
}

}  // namespace
}  // namespace ss::test

/*
 * Checks that layer numbers are looked up by name in the physics settings and that a mask has the
 * one bit of its layer set. The second test swaps in a shorter layer list to see what a missing
 * name gives.
 */
#include "gameplay/PhysicsLayer.h"

#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Resources.h"
#include "platform/physics/PhysicsSettings.h"

namespace ss::test {
namespace {

class PhysicsLayerTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
};

TEST_F(PhysicsLayerTest, LayersAreTheSettingsNumbersByNameAndMasksOneBitEach) {
  const std::pair<int (*)(), const char*> layers[] = {
      {PhysicsLayer::Gem, "Gem"},       {PhysicsLayer::Default, "Default"},
      {PhysicsLayer::Ball, "Ball"},     {PhysicsLayer::Basket, "Basket"},
      {PhysicsLayer::Block, "Block"},   {PhysicsLayer::Dynamite, "Dynamite"},
      {PhysicsLayer::Glass, "Glass"},   {PhysicsLayer::DeathZone, "DeathZone"},
      {PhysicsLayer::Ground, "Ground"}, {PhysicsLayer::Reward, "Reward"}};
  for (const auto& [layer, name] : layers) {
    // Stops the test on a missing layer, since the shift by layer() below is undefined for -1.
    ASSERT_GE(layer(), 0) << name;
    EXPECT_EQ(layer(), LayerMask::NameToLayer(name)) << name;
    EXPECT_EQ(PhysicsLayer::Mask(layer()), 1u << layer()) << name;
  }
  EXPECT_EQ(PhysicsLayer::Mask(33), 2u);  // layer number mod 32
}

TEST_F(PhysicsLayerTest, ALayerTheSettingsLackMatchesNothingAndIsLoggedOnce) {
  Resources::AddText("Configs/PhysicsSettings", R"({"layers": ["Default", "Ball"]})");
  // Asked for twice, so that the count of 1 below shows the repeat stays out of the log.
  EXPECT_EQ(PhysicsLayer::Glass(), -1);
  EXPECT_EQ(PhysicsLayer::Glass(), -1);
  EXPECT_EQ(PhysicsLayer::Mask(PhysicsLayer::Glass()), 0u);
  EXPECT_EQ(PhysicsLayer::Ball(), 1);
  EXPECT_EQ(log_.Count("Physics layer is not in the settings: Glass"), 1);
}

}  // namespace
}  // namespace ss::test

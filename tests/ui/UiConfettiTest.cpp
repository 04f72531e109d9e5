/*
 * Checks a burst of confetti from launch to disappearance, and that each launch repeats the last.
 * Both tests build the same element, run one idle frame, call Play and then read the pieces, alpha
 * and mesh between batches of frames.
 */
#include "ui/UiConfetti.h"

#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Random.h"
#include "platform/ui/RectTransform.h"

namespace ss::test {
namespace {

class UiConfettiTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  // A 1000 x 2000 screen of confetti.
  Ref<UiConfetti> Make() {
    auto go = GameObject::Create("Confetti");
    auto rect = go->ReplaceTransform<RectTransform>();
    // Piece positions are measured from the middle of this rect, so x runs from -500 to 500 and y
    // from -1000 to 1000.
    rect->SetSizeDelta({1000, 2000});
    return go->AddComponent<UiConfetti>();
  }
};

TEST_F(UiConfettiTest, PiecesFlyUpFromTheBottomFallBackAndAreGoneAfterTheirLife) {
  auto confetti = Make();
  RunFrames(1);
  EXPECT_FALSE(confetti->IsPlaying());
  EXPECT_EQ(confetti->mesh().quadCount(), 0);
  confetti->Play();
  // Stops here on a wrong count; with an empty list the loops below would check nothing.
  ASSERT_EQ(static_cast<int>(confetti->pieces().size()), confetti->count);
  for (const auto& p : confetti->pieces()) {
    EXPECT_FLOAT_EQ(p.position.y, -1000);  // the bottom edge
    EXPECT_GE(p.position.x, -500);
    EXPECT_LE(p.position.x, 500);
    EXPECT_GT(p.velocity.y, 0);
  }
  EXPECT_EQ(confetti->mesh().quadCount(), confetti->count);
  RunFrames(30, 1.0f / 60);  // half a second: up in the screen
  float highest = -1000;
  for (const auto& p : confetti->pieces()) highest = std::max(highest, p.position.y);
  // Zero is mid-height, so at least one piece must have climbed over 1000 units.
  EXPECT_GT(highest, 0);
  RunFrames(60, 1.0f / 60);  // falling by now
  for (const auto& p : confetti->pieces()) EXPECT_LT(p.velocity.y, 0);
  EXPECT_FLOAT_EQ(confetti->Alpha(), 1);
  RunFrames(60, 1.0f / 60);  // in the last quarter of its life: fading
  EXPECT_GT(confetti->Alpha(), 0);
  EXPECT_LT(confetti->Alpha(), 1);
  // 30 + 60 + 60 + 30 frames make 3 s since Play.
  RunFrames(30, 1.0f / 60);
  EXPECT_FALSE(confetti->IsPlaying());
  EXPECT_EQ(confetti->mesh().quadCount(), 0);
}

TEST_F(UiConfettiTest, APlayLaysTheSamePiecesAndDrawsNoGameRandomNumbers) {
  auto confetti = Make();
  RunFrames(1);
  Random::InitState(3);
  const float before = Random::value();
  Random::InitState(3);
  confetti->Play();
  // A copy, so the second Play cannot change it.
  const auto first = confetti->pieces();
  RunFrames(20);
  // Still the first number after seed 3, so neither Play nor the 20 frames drew one.
  EXPECT_FLOAT_EQ(Random::value(), before);
  confetti->Play();
  ASSERT_EQ(confetti->pieces().size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(confetti->pieces()[i].position, first[i].position);
    EXPECT_EQ(confetti->pieces()[i].velocity, first[i].velocity);
  }
  // The pieces spread over the width rather than stacking.
  float low = 1e9f, high = -1e9f;
  for (const auto& p : first)
    low = std::min(low, p.position.x), high = std::max(high, p.position.x);
  EXPECT_GT(high - low, 600);
}

}  // namespace
}  // namespace ss::test

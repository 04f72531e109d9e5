/*
 * Checks the state of a run that gameplay code shares through static accessors: counters, level,
 * players, reward and callbacks. The accessors return references, so tests write straight into the
 * state and then see what Reset, the ball counters or a new runtime make of it.
 */
#include "gameplay/PlayModel.h"

#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "gameplay/LevelConfig.h"

namespace ss::test {
namespace {

class PlayModelTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
};

TEST_F(PlayModelTest, ResetStartsAFreshRun) {
  auto& s = PlayModel::stats();
  s.startGems = 3;
  s.currentBalls = 4;
  s.midAirBalls = 2;
  s.currentSegmentIndex = 5;
  s.pathLength = 80;
  s.pathPassed = 12;
  s.winnerId = 1;
  LevelConfig asset;
  asset.segments = {{1, 2}};
  PlayModel::level().isChallenging = true;
  PlayModel::level().index = 9;
  // The level only points at the asset's list, which must outlive that use.
  PlayModel::level().segments = &asset.segments;
  PlayModel::players().push_back({});
  PlayModel::reward().value = 1;
  PlayModel::onLeave() = [](PlayModel::Decision) {};
  PlayModel::onLosing() = [](PlayModel::Decision) {};
  PlayModel::onLosed() = [](PlayModel::Decision) {};
  PlayModel::onWin() = [](std::function<void()>) {};

  PlayModel::Reset();

  const auto& r = PlayModel::stats();
  // -1 stands for no winner yet, unlike the counters, which start at 0.
  EXPECT_EQ(r.winnerId, -1);
  EXPECT_EQ(r.startGems, 0);
  EXPECT_EQ(r.grabbedGems, 0);
  EXPECT_EQ(r.startScore, 0);
  EXPECT_EQ(r.currentBalls, 0);
  EXPECT_EQ(r.midAirBalls, 0);
  EXPECT_EQ(r.currentSegmentIndex, 0);
  EXPECT_EQ(r.pathLength, 0);
  EXPECT_EQ(r.pathPassed, 0);
  EXPECT_TRUE(PlayModel::players().empty());
  EXPECT_FALSE(PlayModel::level().isChallenging);
  EXPECT_EQ(PlayModel::level().index, 0);
  // The asset still holds one segment, so an empty list shows that Reset let go of the pointer.
  EXPECT_TRUE(PlayModel::level().Segments().empty());
  EXPECT_EQ(PlayModel::reward(), RewardModel{});
  EXPECT_FALSE(PlayModel::onLeave());
  EXPECT_FALSE(PlayModel::onLosing());
  EXPECT_FALSE(PlayModel::onLosed());
  EXPECT_FALSE(PlayModel::onWin());
}

TEST_F(PlayModelTest, BallCountsAreNotClamped) {
  PlayModel::AddBall(5);
  // Six removals from five balls leave -1, not 0.
  for (int i = 0; i < 6; ++i) PlayModel::RemoveBall();
  EXPECT_EQ(PlayModel::stats().currentBalls, -1);

  PlayModel::AddMidAirBall();
  PlayModel::RemoveMidAirBall();
  PlayModel::RemoveMidAirBall();
  EXPECT_EQ(PlayModel::stats().midAirBalls, -1);
}

TEST_F(PlayModelTest, LevelSharesTheAssetsOwnList) {
  LevelConfig asset;
  asset.segments = {{0, 1}};
  PlayModel::level().segments = &asset.segments;
  // Added after the pointer was set: a copied list would still have one entry.
  asset.segments.push_back({2, 0});
  ASSERT_EQ(PlayModel::level().Segments().size(), 2u);
  EXPECT_EQ(PlayModel::level().Segments()[1], glm::ivec2(2, 0));
}

TEST_F(PlayModelTest, EachRuntimeHasItsOwnRun) {
  PlayModel::AddBall(3);
  // The old runtime is gone before the next starts, and its three balls must not carry over.
  runtime_.reset();
  Start(DefaultOptions());
  EXPECT_EQ(PlayModel::stats().currentBalls, 0);
  EXPECT_EQ(PlayModel::stats().winnerId, -1);
}

}  // namespace
}  // namespace ss::test

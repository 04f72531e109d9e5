/*
 * Checks how SimpleAnimation starts clips on its target Animation, by id or by a weighted random
 * pick within a group, and what it then reports as current. The fixture sets up one object with
 * clips and entries, and each test drives it through play requests, in many cases with frames of a
 * known step between them. Whether a clip still has time left decides what a DiscardNext request
 * does, so those steps are chosen to end before or after a clip's length.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Random.h"
#include "ui/SimpleAnimation.h"

namespace ss::test {
namespace {

using Mode = SimpleAnimation::Mode;

AnimationClip Clip(const std::string& name, float length, WrapMode mode) {
  AnimationClip clip;
  clip.name = name;
  clip.length = length;
  clip.wrapMode = mode;
  return clip;
}

// The chance is a weight relative to the other entries of the same group, not a percentage.
SimpleAnimation::AnimationData Entry(const std::string& name, int id, int group, int chance = 1) {
  SimpleAnimation::AnimationData d;
  d.name = name;
  d.id = id;
  d.group = group;
  d.chance = chance;
  return d;
}

// A racer's clips: ids 1 and 2 to play by id, group 7 weighted 3 : 1 : 0, group 9 a single
// looping clip, group 8 another group's clip.
class SimpleAnimationTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    auto go = GameObject::Create("Racer");
    // Inactive while the lists are filled, so the components start with their full setup.
    go->SetActive(false);
    target = go->AddComponent<Animation>();
    target->playAutomatically = false;
    target->clips = {Clip("Hold", 1, WrapMode::Loop),   Clip("Throw", 0.5f, WrapMode::Once),
                     Clip("Bounce", 1, WrapMode::Loop), Clip("Spin", 1, WrapMode::Loop),
                     Clip("Sulk", 1, WrapMode::Loop),   Clip("Idle", 1, WrapMode::Loop),
                     Clip("Cheer", 1, WrapMode::Loop)};
    simple = go->AddComponent<SimpleAnimation>();
    simple->target = target;
    // Entries refer to clips by name, not by position: Cheer and Idle stand in a different order
    // in the two lists.
    simple->animations = {Entry("Hold", 1, 0),       Entry("Throw", 2, 0),
                          Entry("Bounce", 10, 7, 3), Entry("Spin", 11, 7, 1),
                          Entry("Sulk", 12, 7, 0),   Entry("Cheer", 13, 8),
                          Entry("Idle", 20, 9)};
    go->SetActive(true);
  }

  Ref<Animation> target;
  Ref<SimpleAnimation> simple;
};

TEST_F(SimpleAnimationTest, PlayByIdJustOnceLeavesThePlayingClipAlone) {
  for (bool justOnce : {true, false}) {
    SCOPED_TRACE(justOnce);
    // On the second pass Hold is still running from the first; passing false restarts it, so three
    // frames of 0.125 s give 0.375 s again.
    auto state = simple->PlayById(1, false);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->name(), "Hold");
    EXPECT_EQ(simple->CurrentId(), 1);
    RunFrames(3, 0.125f);
    ASSERT_FLOAT_EQ(state->time, 0.375f);
    auto again = simple->PlayById(1, justOnce);
    EXPECT_EQ(again, state);
    EXPECT_FLOAT_EQ(state->time, justOnce ? 0.375f : 0);
    EXPECT_TRUE(target->IsPlaying("Hold"));
  }
}

TEST_F(SimpleAnimationTest, PlayByIdOfAnUnknownIdPlaysNothing) {
  auto hold = simple->PlayById(1, false);
  // An unknown id returns an empty state and leaves the current id, state and playing clip as they
  // were.
  EXPECT_FALSE(simple->PlayById(99, false));
  EXPECT_EQ(simple->CurrentId(), 1);
  EXPECT_EQ(simple->CurrentState(), hold);
  EXPECT_TRUE(target->IsPlaying("Hold"));
}

TEST_F(SimpleAnimationTest, ChanceWeighsTheRandomPick) {
  // The fixed seed makes the draws the same on each run.
  Random::InitState(2024);
  constexpr int kDraws = 4000;
  int bounce = 0, spin = 0, other = 0;
  for (int i = 0; i < kDraws; ++i) {
    // No frame runs between draws, so the last clip has all its time left. StopPrevious lets each
    // draw count, where DiscardNext would keep the first pick.
    simple->PlayRandom(7, Mode::StopPrevious);
    int id = simple->CurrentId();
    (id == 10 ? bounce : id == 11 ? spin : other)++;
  }
  EXPECT_EQ(other, 0);  // chance 0 and other groups never play
  // 0.75 expected; the spread of 4000 draws is under 0.007, a pool without weights gives 0.5
  // and one with a weight too many 0.67.
  EXPECT_NEAR(bounce / double(kDraws), 0.75, 0.03);
  EXPECT_EQ(bounce + spin, kDraws);
}

TEST_F(SimpleAnimationTest, DiscardNextWaitsUntilTheRunningClipHasRunItsLength) {
  auto thrown = simple->PlayById(2, false);  // 0.5 s
  // With time left on Throw, DiscardNext returns the running state instead of a new one.
  EXPECT_EQ(simple->PlayRandom(7, Mode::DiscardNext), thrown);
  // 0.375 s of the 0.5 s have passed, so the next request is dropped as well.
  RunFrames(3, 0.125f);
  EXPECT_EQ(simple->PlayRandom(7, Mode::DiscardNext), thrown);
  EXPECT_EQ(simple->CurrentId(), 2);
  RunFrames(2, 0.125f);  // 0.625 s: the clip has run out
  auto picked = simple->PlayRandom(7, Mode::DiscardNext);
  ASSERT_TRUE(picked);
  EXPECT_NE(picked, thrown);
  EXPECT_TRUE(simple->CurrentId() == 10 || simple->CurrentId() == 11);

  // StopPrevious cuts the running clip short.
  simple->PlayById(2, false);
  simple->PlayRandom(7, Mode::StopPrevious);
  EXPECT_TRUE(simple->CurrentId() == 10 || simple->CurrentId() == 11);
  EXPECT_FALSE(target->IsPlaying("Throw"));
}

TEST_F(SimpleAnimationTest, RepickingThePlayingClipRenewsItsTimeWithoutRestartingIt) {
  // Group 9 has a single entry, so each pick must land on Idle again.
  auto idle = simple->PlayRandom(9, Mode::StopPrevious);
  ASSERT_TRUE(idle);
  RunFrames(3, 0.25f);
  // 1 s less three frames of 0.25 s.
  ASSERT_NEAR(simple->animLength(), 0.25f, 1e-5f);
  EXPECT_EQ(simple->PlayRandom(9, Mode::DiscardNext), idle);  // time left: discarded
  EXPECT_EQ(simple->PlayRandom(9, Mode::StopPrevious), idle);
  // The clip keeps its place at 0.75 s while the remaining time goes back to the full 1 s; the two
  // are tracked apart.
  EXPECT_FLOAT_EQ(idle->time, 0.75f);
  EXPECT_FLOAT_EQ(simple->animLength(), 1);
}

TEST_F(SimpleAnimationTest, TheRemainingTimeRunsOnGameTime) {
  simple->PlayById(1, false);
  Time::SetTimeScale(0.5f);
  // Four frames of 0.25 s at half speed are 0.5 s of game time, which leaves 0.5 s of the clip.
  // Counted in real time, nothing would be left.
  RunFrames(4, 0.25f);
  EXPECT_NEAR(simple->animLength(), 0.5f, 1e-5f);
}

TEST_F(SimpleAnimationTest, StopOnAStoppedTargetChangesNothing) {
  simple->PlayById(2, false);
  RunFrames(5, 0.125f);  // the once clip has ended by itself
  ASSERT_FALSE(target->IsPlaying());
  // The target is already idle, so the id of the last clip stays. Further down, Stop meets a
  // playing clip and clears the id, halts the target and rewinds the state to 0.
  simple->Stop();
  EXPECT_EQ(simple->CurrentId(), 2);

  auto hold = simple->PlayById(1, false);
  RunFrames(2, 0.125f);
  simple->Stop();
  EXPECT_EQ(simple->CurrentId(), -1);
  EXPECT_FALSE(target->IsPlaying());
  EXPECT_FLOAT_EQ(hold->time, 0);
}

TEST_F(SimpleAnimationTest, WithoutATargetNothingPlaysAndItSaysSoOnce) {
  simple->target = {};
  EXPECT_FALSE(simple->PlayById(1, false));
  EXPECT_FALSE(simple->PlayRandom(7, Mode::StopPrevious));
  // Two requests failed, one by id and one random, but they share a single report.
  EXPECT_EQ(log_.Count("SimpleAnimation has no target animation: Racer"), 1);
  simple->Stop();
  EXPECT_EQ(simple->CurrentId(), -1);
}

}  // namespace
}  // namespace ss::test

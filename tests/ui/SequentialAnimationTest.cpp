/*
 * Steps a SequentialAnimation through short frames and watches which of its listed clips the
 * target Animation plays. Make puts both components on one object, and most tests then use frames
 * of 0.05 s against clips of 0.25 s, so a clip lasts about five frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRuntime.h"
#include "ui/SequentialAnimation.h"

namespace ss::test {
namespace {

class SequentialAnimationTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  // Clips of 0.25 s that each play once, in a list of the given names.
  Ref<SequentialAnimation> Make(std::vector<std::string> names) {
    auto go = GameObject::Create("Flag");
    // Inactive until the clips, target and list are set, so that the components do not start half
    // configured.
    go->SetActive(false);
    target = go->AddComponent<Animation>();
    target->playAutomatically = false;
    for (const char* n : {"A", "B", "C"}) {
      AnimationClip clip;
      clip.name = n;
      clip.length = 0.25f;
      clip.wrapMode = WrapMode::Once;
      target->clips.push_back(clip);
    }
    auto seq = go->AddComponent<SequentialAnimation>();
    seq->target = target;
    for (auto& n : names) seq->animations.push_back({n});
    go->SetActive(true);
    return seq;
  }

  Ref<Animation> target;
};

TEST_F(SequentialAnimationTest, StartsWithTheSecondEntryAndWrapsAround) {
  auto seq = Make({"A", "B", "C"});
  RunFrames(1, 0.05f);
  // The index moves on before a clip plays, so from 0 the first clip is B.
  EXPECT_EQ(seq->currIndex, 1);
  ASSERT_TRUE(seq->currState());
  EXPECT_EQ(seq->currState()->name(), "B");
  EXPECT_TRUE(target->IsPlaying("B"));
  std::vector<std::string> order{"B"};
  std::string playing = "B";
  // 60 frames make 3 s, about twelve clip lengths, which leaves room for the seven entries
  // compared below.
  for (int i = 0; i < 60; ++i) {
    RunFrames(1, 0.05f);
    if (seq->currState()->name() != playing) {
      playing = seq->currState()->name();
      order.push_back(playing);
    }
  }
  ASSERT_GE(order.size(), 7u);
  order.resize(7);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A", "B", "C", "A", "B"}));
}

TEST_F(SequentialAnimationTest, ANextClipFadesInOverATenthOfASecond) {
  auto seq = Make({"A", "B"});
  RunFrames(1, 0.05f);
  auto b = target->GetState("B");
  // The fade starts at weight 0; one frame later it is 0.05 / 0.1 = 0.5, and after another it is
  // full.
  EXPECT_FLOAT_EQ(b->weight, 0);
  RunFrames(1, 0.05f);
  EXPECT_NEAR(b->weight, 0.5f, 1e-5f);
  RunFrames(1, 0.05f);
  EXPECT_FLOAT_EQ(b->weight, 1);
}

TEST_F(SequentialAnimationTest, ASingleEntryPlaysAgainAndAgain) {
  auto seq = Make({"C"});
  auto c = target->GetState("C");
  int starts = 0;
  float last = -1;
  for (int i = 0; i < 40; ++i) {
    RunFrames(1, 0.05f);
    if (c->enabled && c->time < last) ++starts;  // back at its beginning
    // The -1 lies below a running clip's time, so only a jump back between two enabled frames
    // counts as a restart.
    last = c->enabled ? c->time : -1;
  }
  EXPECT_GE(starts, 5);
  EXPECT_EQ(seq->currIndex, 0);
}

TEST_F(SequentialAnimationTest, WaitsWhileTheTargetPlaysAndDoesNothingWithoutOne) {
  auto seq = Make({"A", "B"});
  AnimationClip loop;
  loop.name = "Wave";
  loop.length = 1;
  loop.wrapMode = WrapMode::Loop;
  target->AddClip(loop);
  // Started before the first frame, so the sequence finds its target busy. 30 frames last 1.5 s,
  // longer than the clip, but it loops and the wait goes on.
  target->Play("Wave");
  RunFrames(30, 0.05f);
  EXPECT_FALSE(seq->currState());
  EXPECT_EQ(seq->currIndex, 0);

  // Cleared before Stop, since an idle target still attached would let the sequence begin.
  seq->target = {};
  target->Stop();
  RunFrames(5, 0.05f);
  EXPECT_FALSE(target->IsPlaying());
  EXPECT_EQ(seq->currIndex, 0);
}

TEST_F(SequentialAnimationTest, AnEmptyListIsReportedOnce) {
  auto seq = Make({});
  RunFrames(5);
  EXPECT_EQ(log_.Count("SequentialAnimation has no clips to play: Flag"), 1);
  EXPECT_FALSE(target->IsPlaying());
}

}  // namespace
}  // namespace ss::test

/*
 * Checks how UIColorAnimation moves its time along a gradient and writes the colour to the Image
 * on its object. Make sets the component up while the object is inactive, and Times records the
 * time after each frame, so the wrap modes can be compared as sequences. Other tests cover the
 * copied channels, the random start and a length of zero.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TestRuntime.h"
#include "platform/ui/Image.h"
#include "ui/UIColorAnimation.h"

namespace ss::test {
namespace {

using Wrap = UIColorAnimation::WrapMode;
using Copy = UIColorAnimation::CopyMode;

// Every frame in these tests is a quarter of the 1 s length. The first frame steps twice:
// once when the component starts and once in its per-frame step.
class UIColorAnimationTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  template <class F>
  Ref<UIColorAnimation> Make(F&& configure) {
    auto go = GameObject::Create("Glow");
    go->SetActive(false);
    image = go->AddComponent<Image>();
    auto a = go->AddComponent<UIColorAnimation>();
    // Off by default here, so that the sequences start from 0.
    a->randomTime = false;
    // Every channel runs from 0 to 1 over the 1 s length, so its value equals the time: red is
    // 0.25 at 0.25 s.
    a->gradient = Gradient::Between(Color(0, 0, 0, 0), Color(1, 1, 1, 1));
    // Runs after the defaults, so a test can override them, and before activation, so the
    // component starts with the final values.
    configure(*a);
    go->SetActive(true);
    return a;
  }
  // Steps of 0.25 are exact in a float, which is why the results can be compared without a
  // tolerance.
  std::vector<float> Times(const Ref<UIColorAnimation>& a, int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1, 0.25f);
      out.push_back(a->time);
    }
    return out;
  }

  Ref<Image> image;
};

TEST_F(UIColorAnimationTest, LoopWrapsToExactlyZeroAfterPassingTheEnd) {
  auto a = Make([](UIColorAnimation& c) { c.wrapMode = Wrap::Loop; });
  EXPECT_EQ(Times(a, 3), (std::vector<float>{0.5f, 0.75f, 1}));
  EXPECT_EQ(image->color, Color(1, 1, 1, 1));
  // Reaching 1 does not wrap yet. This step would go to 1.25 and lands on 0, with the excess 0.25
  // dropped.
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->time, 0);
  EXPECT_EQ(image->color, Color(0, 0, 0, 0));
}

TEST_F(UIColorAnimationTest, PingPongTurnsAtBothEnds) {
  auto a = Make([](UIColorAnimation& c) { c.wrapMode = Wrap::PingPong; });
  EXPECT_EQ(Times(a, 8), (std::vector<float>{0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f}));
  // The direction is forward again after the turn at 0.
  EXPECT_EQ(a->timeAdvance, 1);
  EXPECT_NEAR(image->color.r, 0.25f, 1e-6f);
  // Game time paused at an end does not make it turn back and forth on the spot.
  RunFrames(3, 0.25f);
  ASSERT_EQ(a->time, 1);
  Time::SetTimeScale(0);
  RunFrames(3, 0.25f);
  Time::SetTimeScale(1);
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->time, 0.75f);
}

TEST_F(UIColorAnimationTest, OnceStopsAtTheEnd) {
  auto a = Make([](UIColorAnimation& c) {
    c.wrapMode = Wrap::Once;
    c.speed = 2;
  });
  // At speed 2 the two steps of the first frame cover 2 * 0.25 * 2 = 1, so the end is reached at
  // once and held.
  EXPECT_EQ(Times(a, 3), (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(image->color, Color(1, 1, 1, 1));
}

TEST_F(UIColorAnimationTest, CopyModesPickTheChannelsThatChange) {
  struct Case {
    Copy mode;
    Color expected;
  } cases[] = {
      {Copy::All, {1, 0.5f, 0, 0.25f}},
      {Copy::RGB, {1, 0.5f, 0, 0.8f}},
      {Copy::A, {0.2f, 0.4f, 0.6f, 0.25f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    auto a = Make([&](UIColorAnimation& c) {
      c.copyMode = k.mode;
      // Both ends are the same colour, so the result does not depend on the time.
      c.gradient = Gradient::Between(Color(1, 0.5f, 0, 0.25f), Color(1, 0.5f, 0, 0.25f));
    });
    // Set after activation and before the frame, so channels that are not copied keep these
    // values: RGB keeps the alpha of 0.8.
    image->color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    RunFrames(1, 0.25f);
    EXPECT_EQ(image->color, k.expected);
  }
}

TEST_F(UIColorAnimationTest, TakesTheGraphicOnItsObjectAndStartsAtARandomTime) {
  std::set<float> starts;
  for (int i = 0; i < 5; ++i) {
    auto a = Make([](UIColorAnimation& c) {
      c.randomTime = true;
      c.length = 3;
    });
    EXPECT_EQ(a->graphic, image);
    // No frame has run, so this is the random start itself, within the length of 3.
    EXPECT_GE(a->time, 0);
    EXPECT_LE(a->time, 3);
    starts.insert(a->time);
  }
  EXPECT_GT(starts.size(), 1u);
}

TEST_F(UIColorAnimationTest, ALengthOfZeroLeavesTheColourAndSaysSo) {
  auto a = Make([](UIColorAnimation& c) { c.length = 0; });
  image->color = Color(0.3f, 0.3f, 0.3f, 1);
  RunFrames(3);
  EXPECT_EQ(image->color, Color(0.3f, 0.3f, 0.3f, 1));
  // Three frames ran, but the message came once.
  EXPECT_EQ(log_.Count("UIColorAnimation length must be above 0"), 1);
}

}  // namespace
}  // namespace ss::test

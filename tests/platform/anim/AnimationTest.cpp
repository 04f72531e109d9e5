/*
 * Clips are played on a small chest hierarchy, frames of a fixed length are run, and the resulting
 * pose is compared with values worked out by hand. Most tests build their clips with Slide, which
 * shows how far time has moved, or Hold, which shows how much weight a clip has. Make attaches the
 * component while the chest is inactive, so it wakes with its clips in place. The last tests cover
 * loading from assets, the lifetime of states and how an idle animation joins the update of a
 * running frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestRuntime.h"
#include "platform/anim/Animation.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ss::test {
namespace {

// A chest whose lid ("Lid", a child) the clips move.
class AnimationTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    root = GameObject::Create("Chest");
    lid = GameObject::Create("Lid");
    lid->transform().SetParent(&root->transform(), false);
  }

  // The lid's x from `from` to `to` over `length` seconds, along a straight line.
  static AnimationClip Slide(const std::string& name, float length, WrapMode mode, float from,
                             float to, const std::string& property = "localPosition.x") {
    // With the usual 0 to 10 over 1 s, the lid's x is ten times the clip's time, so a frame of
    // 0.25 s moves it by 2.5.
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.wrapMode = mode;
    clip.curves.push_back({"Lid", property, Curve::Linear(0, from, length, to)});
    return clip;
  }
  // The value is the same at every moment and the clip loops, so what the lid shows depends on the
  // blend weights alone.
  static AnimationClip Hold(const std::string& name, float value,
                            const std::string& property = "localPosition.x",
                            const std::string& path = "Lid") {
    AnimationClip clip;
    clip.name = name;
    clip.length = 1;
    clip.wrapMode = WrapMode::Loop;
    clip.curves.push_back({path, property, Curve::Linear(0, value, 1, value)});
    return clip;
  }

  // Configured before it wakes, as a template would be.
  Ref<Animation> Make(std::vector<AnimationClip> clips, bool playAutomatically = false) {
    root->SetActive(false);
    auto a = root->AddComponent<Animation>();
    a->clips = std::move(clips);
    a->playAutomatically = playAutomatically;
    root->SetActive(true);
    return a;
  }
  float LidX() const { return lid->transform().localPosition().x; }

  Ref<GameObject> root, lid;
};

TEST_F(AnimationTest, PlaysOverGameTimeAndAOnceClipEndsOnItsLastFrame) {
  auto a = Make({Slide("Open", 1, WrapMode::Once, 0, 10)});
  EXPECT_FALSE(a->IsPlaying());
  ASSERT_TRUE(a->Play("Open"));
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 2.5f, 1e-4f);
  EXPECT_TRUE(a->IsPlaying("Open"));
  // Three more quarters bring the time to exactly 1 s, the end of the clip.
  RunFrames(3, 0.25f);
  EXPECT_FLOAT_EQ(LidX(), 10);  // the end pose is written before it stops
  EXPECT_FALSE(a->IsPlaying());
  // Ending rewinds the state but not the pose, which the next frames confirm.
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0);
  RunFrames(5, 0.25f);
  EXPECT_FLOAT_EQ(LidX(), 10);
}

TEST_F(AnimationTest, WrapModesPastTheEnd) {
  struct Case {
    WrapMode clipMode;
    WrapMode componentMode;
    float x;  // after 1.25 s of a 1 s clip from 0 to 10
    bool playing;
  } cases[] = {
      {WrapMode::Loop, WrapMode::Default, 2.5f, true},
      {WrapMode::PingPong, WrapMode::Default, 7.5f, true},
      {WrapMode::ClampForever, WrapMode::Default, 10, true},
      {WrapMode::Once, WrapMode::Loop, 10, false},
      {WrapMode::Default, WrapMode::Loop, 2.5f, true},    // the component's mode fills in
      {WrapMode::Default, WrapMode::Default, 10, false},  // and Once when neither says
  };
  // After 1.25 s a loop is at 0.25 s and x 2.5, while a ping-pong has turned back to 0.75 s and x
  // 7.5. Clamping and Once both show 10, and only IsPlaying tells them apart.
  for (const Case& c : cases) {
    // The two modes as one number, the clip's in the tens and the component's in the units.
    SCOPED_TRACE(static_cast<int>(c.clipMode) * 10 + static_cast<int>(c.componentMode));
    auto a = Make({Slide("Swing", 1, c.clipMode, 0, 10)});
    a->wrapMode = c.componentMode;
    a->Play("Swing");
    RunFrames(5, 0.25f);
    EXPECT_NEAR(LidX(), c.x, 1e-4f);
    EXPECT_EQ(a->IsPlaying(), c.playing);
    Destroy(Ref<Component>(a));
    // A frame of no length lets the destruction take effect without moving anything, so the next
    // case has the lid to itself.
    RunFrames(1, 0);
  }
}

TEST_F(AnimationTest, PlayStartsFromTheBeginningAndStopsTheOthers) {
  auto a = Make({Slide("Open", 1, WrapMode::Loop, 0, 10),
                 Slide("Lift", 1, WrapMode::Loop, 0, 10, "localPosition.y")});
  a->Play("Open");
  RunFrames(2, 0.25f);
  ASSERT_FLOAT_EQ(a->GetState("Open")->time, 0.5f);
  a->Play("Open");  // again while it plays: back to its start
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0);
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 2.5f, 1e-4f);

  // The two clips drive different axes, so a clip that wrongly kept running would still show on x.
  a->Play("Lift");
  auto open = a->GetState("Open");
  EXPECT_FALSE(open->enabled);
  EXPECT_FLOAT_EQ(open->time, 0);
  EXPECT_FLOAT_EQ(a->GetState("Lift")->weight, 1);
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 2.5f, 1e-4f);  // no longer driven
  EXPECT_NEAR(lid->transform().localPosition().y, 2.5f, 1e-4f);
}

TEST_F(AnimationTest, StopRewindsAndRewindKeepsPlaying) {
  auto a = Make({Slide("Open", 1, WrapMode::Loop, 0, 10)});
  a->Play("Open");
  RunFrames(2, 0.25f);
  a->Rewind();
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0);
  // From the rewound start this frame leads to 2.5; without the rewind it would have reached 7.5.
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 2.5f, 1e-4f);

  a->Stop();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0);
  RunFrames(2, 0.25f);
  EXPECT_NEAR(LidX(), 2.5f, 1e-4f);  // a stopped clip leaves the pose where it was
}

TEST_F(AnimationTest, CrossFadeBlendsOverItsTimeAndThenStopsTheOthers) {
  auto a = Make({Hold("Shut", 0), Hold("Wide", 10)});
  a->Play("Shut");
  RunFrames(1, 0.25f);
  ASSERT_TRUE(a->CrossFade("Wide", 0.5f));
  // Half of the 0.5 s fade has passed, so both weights are 0.5 and x is 0.5 * 0 + 0.5 * 10 = 5.
  // The second quarter completes the fade, and only then is the old clip stopped.
  RunFrames(1, 0.25f);
  EXPECT_NEAR(a->GetState("Shut")->weight, 0.5f, 1e-5f);
  EXPECT_NEAR(a->GetState("Wide")->weight, 0.5f, 1e-5f);
  EXPECT_NEAR(LidX(), 5, 1e-4f);
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 10, 1e-4f);
  EXPECT_FALSE(a->IsPlaying("Shut"));
  EXPECT_TRUE(a->IsPlaying("Wide"));

  // Fading to the clip that plays carries on from where it is.
  float before = a->GetState("Wide")->time;
  // A restart would put the time back to 0, and the pose of a constant clip would not reveal it,
  // so the time itself is compared.
  a->CrossFade("Wide", 0.5f);
  EXPECT_FLOAT_EQ(a->GetState("Wide")->time, before);
}

TEST_F(AnimationTest, CrossFadeWithoutStoppingOthersBlendsBoth) {
  auto a = Make({Hold("Shut", 0), Hold("Wide", 10)});
  a->Play("Shut");
  // The last argument keeps the other clip running. Both end at weight 1, and the weights are
  // shared out over their sum: (0 + 10) / 2 = 5.
  a->CrossFade("Wide", 0.5f, false);
  RunFrames(4, 0.25f);
  EXPECT_TRUE(a->IsPlaying("Shut"));
  EXPECT_FLOAT_EQ(a->GetState("Shut")->weight, 1);
  EXPECT_FLOAT_EQ(a->GetState("Wide")->weight, 1);
  EXPECT_NEAR(LidX(), 5, 1e-4f);  // full weights share equally
}

TEST_F(AnimationTest, AClipBelowFullWeightMovesThePropertyPartWay) {
  lid->transform().SetLocalPosition({4, 0, 0});
  auto a = Make({Hold("Wide", 10)});
  // No other clip plays, so the missing weight falls to the lid's own position. After 0.25 s of a
  // 1 s fade that gives 2.5 + 3 = 5.5.
  a->CrossFade("Wide", 1);
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 0.25f * 10 + 0.75f * 4, 1e-4f);
}

TEST_F(AnimationTest, RunsOnGameTimeUnlessToldToUseRealTime) {
  auto a = Make({Slide("Open", 1, WrapMode::Loop, 0, 10)});
  a->Play("Open");
  // Frames still run at scale 0 but game time stands still, so the clip stays at its start until
  // it is switched to real time.
  Time::SetTimeScale(0);
  RunFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0);
  a->unscaledTime = true;
  RunFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0.5f);
  EXPECT_NEAR(LidX(), 5, 1e-4f);
  a->GetState("Open")->speed = 2;  // each state runs at its own speed
  // At speed 2 a frame of 0.125 s counts as 0.25 s, which takes the time from 0.5 to 0.75.
  RunFrames(1, 0.125f);
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0.75f);
}

TEST_F(AnimationTest, DrivesEveryKindOfProperty) {
  auto panel = GameObject::Create("Panel");
  // The anchored position and the size exist only on a RectTransform, so it replaces the plain
  // transform before the panel is attached.
  auto rect = panel->ReplaceTransform<RectTransform>();
  rect->SetParent(&root->transform(), false);
  auto image = panel->AddComponent<Image>();
  auto group = panel->AddComponent<CanvasGroup>();
  struct Case {
    const char* property;
    float value;
    std::function<float()> read;
  } cases[] = {
      {"localScale.y", 3, [&] { return panel->transform().localScale().y; }},
      {"localEulerAngles.z", 30, [&] { return panel->transform().localEulerAngles().z; }},
      {"anchoredPosition.x", 120, [&] { return rect->anchoredPosition().x; }},
      {"sizeDelta.y", 64, [&] { return rect->sizeDelta().y; }},
      {"color.g", 0.25f, [&] { return image->color.g; }},
      {"color.a", 0.5f, [&] { return image->color.a; }},
      {"canvasGroup.alpha", 0.3f, [&] { return group->alpha; }},
      {"active", 0, [&] { return panel->activeSelf() ? 1.0f : 0.0f; }},
  };
  // Each case has its own component and is destroyed afterwards. The order matters at the end: the
  // last case switches the panel off, which is the starting point of the check after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    auto a = Make({Hold("Pose", c.value, c.property, "Panel")});
    a->Play("Pose");
    RunFrames(1);
    EXPECT_NEAR(c.read(), c.value, 1e-3f);
    Destroy(Ref<Component>(a));
    RunFrames(1, 0);
  }
  EXPECT_FLOAT_EQ(image->color.r, 1);  // only the animated channels change
  // An inactive object is still found and switched on again.
  auto a = Make({Hold("Show", 1, "active", "Panel")});
  a->Play("Show");
  RunFrames(1);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(AnimationTest, AuthoringFaultsAreLoggedOnceAndTheRestStillPlays) {
  // One good curve shares the clip with three faulty ones, so the lid's movement shows that the
  // faults do not take the clip down with them.
  AnimationClip clip = Slide("Open", 1, WrapMode::Loop, 0, 10);
  clip.curves.push_back({"Handle", "localPosition.y", Curve::Linear(0, 0, 1, 1)});
  clip.curves.push_back({"Lid", "position.w", Curve::Linear(0, 0, 1, 1)});
  clip.curves.push_back({"", "color.r", Curve::Linear(0, 0, 1, 1)});  // the root has no graphic
  auto a = Make({clip});
  EXPECT_FALSE(a->Play("Missing"));
  // Asked for again on purpose: together with the CrossFade below, three failed requests must
  // leave one log line.
  EXPECT_FALSE(a->Play("Missing"));
  EXPECT_FALSE(a->CrossFade("Missing"));
  EXPECT_EQ(log_.Count("Animation has no clip named \"Missing\""), 1);
  a->Play("Open");
  // Several frames are run so that a fault reported on every frame would be counted more than
  // once. They add up to 0.5 s, hence x 5.
  RunFrames(4, 0.125f);
  EXPECT_NEAR(LidX(), 5, 1e-4f);
  EXPECT_EQ(log_.Count("animates a missing object: Handle"), 1);
  EXPECT_EQ(log_.Count("no clip can animate: position.w"), 1);
  EXPECT_EQ(log_.Count("colour of an object without a graphic: Chest"), 1);
}

TEST_F(AnimationTest, ClipsLoadFromAssetsAndPlayAutomaticallyFromAPrefab) {
  // No name and no length: the file name and the last key stand in.
  Resources::AddText("Anim/Lid_Open", R"({"wrapMode": 1, "curves": [{"path": "Lid",
      "property": "localPosition.x", "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 5,
      "outTangent": 5}, {"time": 2, "value": 10, "inTangent": 5, "outTangent": 5}]}}]})");
  Resources::AddText("Test/Chest", R"({"name": "Chest", "components": [{"type": "Animation",
      "clipAssets": ["Anim/Lid_Open", "Anim/Nowhere"]}],
      "children": [{"name": "Lid"}]})");
  auto prefab = Resources::LoadPrefab("Test/Chest");
  ASSERT_TRUE(prefab);
  auto chest = Instantiate(*prefab);
  auto a = chest->GetComponent<Animation>();
  ASSERT_TRUE(a);
  // The asset that does not exist is logged and left out, and the clip that loaded is still
  // usable.
  EXPECT_EQ(a->GetClipCount(), 1);
  ASSERT_TRUE(a->GetState("Lid_Open"));
  EXPECT_FLOAT_EQ(a->GetState("Lid_Open")->length(), 2);
  EXPECT_TRUE(a->IsPlaying("Lid_Open"));  // the first clip is the default
  EXPECT_TRUE(log_.Contains("Anim/Nowhere"));
  // One second of a curve that rises by 5 a second, since both keys have tangent 5 and join 0 to
  // 10 over 2 s.
  RunFrames(4, 0.25f);
  EXPECT_NEAR(chest->transform().Find("Lid")->localPosition().x, 5, 1e-4f);
}

TEST_F(AnimationTest, StatesGoWithTheirComponent) {
  auto a = Make({Hold("Shut", 0)});
  auto state = a->GetState("Shut");
  ASSERT_TRUE(state);
  // The reference taken earlier must turn false instead of pointing at the new state, so callers
  // have to fetch it again after replacing a clip.
  a->AddClip(Hold("Shut", 3));  // replacing a clip replaces its state
  EXPECT_FALSE(state);
  state = a->GetState("Shut");
  Destroy(Ref<Component>(a));
  RunFrames(1);
  EXPECT_FALSE(state);
}

// Plays a clip of another object's animation from its own update, in a given frame.
class PlayInUpdate : public Component {
 public:
  Ref<Animation> target;
  std::string clip;
  int order = 0;
  int inFrame = -1;  // counted from 0 on this component's first update
  // Lower numbers update earlier in a frame, which lets a test place this before or after the
  // animation.
  int ExecutionOrder() const override { return order; }

 protected:
  void Update() override {
    // The count goes up on each update, played or not, so the clip is started once at most. The
    // default of -1 never matches.
    if (frame_++ == inFrame && target) target->Play(clip);
  }

 private:
  int frame_ = 0;
};

struct PlayedFrom {
  int order;      // the player's place against the animation's (0)
  float lidThen;  // the lid after the frame it was played in
};

class IdleAnimationTest : public AnimationTest, public ::testing::WithParamInterface<PlayedFrom> {};

// An idle animation is out of the update list and Play puts it back. Whether it still moves in the
// running frame depends on whether the caller updates before or after it.
TEST_P(IdleAnimationTest, PlayedFromAnUpdateItAdvancesInThatFrameWhenItsTurnIsStillAhead) {
  auto a = Make({Slide("Open", 1, WrapMode::Once, 0, 10)});
  auto player = GameObject::Create("Player")->AddComponent<PlayInUpdate>();
  player->target = a;
  player->clip = "Open";
  player->order = GetParam().order;
  // Counted from 0, so the three idle frames are updates 0 to 2 and the clip is played in the
  // fourth frame.
  player->inFrame = 3;
  const float then = GetParam().lidThen;
  Scene& scene = runtime().scene();
  RunFrames(3, 0.25f);  // idle all along: out of the update list
  EXPECT_EQ(scene.phaseComponentCount(1), 1u) << "only the player";
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), then, 1e-4f);
  EXPECT_EQ(scene.phaseComponentCount(1), 2u) << "back while it plays";
  // From here both orders advance alike: 2.5 becomes 5 when played from before, and 0 becomes 2.5
  // when played from after.
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), then + 2.5f, 1e-4f);
  // Two more seconds are past the end of the clip for either order.
  RunFrames(8, 0.25f);
  EXPECT_FLOAT_EQ(LidX(), 10);
  EXPECT_FALSE(a->IsPlaying());
  // Ended, it leaves again; played once more from outside the frame, it runs from the start.
  EXPECT_EQ(scene.phaseComponentCount(1), 1u);
  // Called between frames, so the whole next frame is still ahead and x reaches 2.5 whatever the
  // order.
  ASSERT_TRUE(a->Play("Open"));
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 2.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Players, IdleAnimationTest,
                         ::testing::Values(PlayedFrom{-1, 2.5f},  // before: advances in it
                                           PlayedFrom{1, 0}));    // after: from the next on

}  // namespace
}  // namespace ss::test

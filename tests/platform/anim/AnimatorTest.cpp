/*
 * Drives an Animator frame by frame through small hand-built controllers and checks which state it
 * is in, how far that state has run and where the animated lid stands. The usual path is to fill
 * an AnimatorController with the help of Slide and When, hand it to Make, set parameters, run
 * frames of a fixed length and then read the state and LidX. A parameter set between frames is
 * acted on by the next frame. The frame that takes an instant transition enters the new state at
 * time 0, so expected times count from the frame after it.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/anim/Animator.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

using Type = AnimatorParameterType;
using Mode = AnimatorConditionMode;

// Builds a clip that moves the child named "Lid" along x in a straight line. The curve ends
// exactly at the clip's length, so a state's progress can be read off the lid: from 0 to 10 over 1
// s, x is 5 after 0.5 s.
AnimationClip Slide(const std::string& name, float length, WrapMode mode, float from, float to) {
  AnimationClip clip;
  clip.name = name;
  clip.length = length;
  clip.wrapMode = mode;
  clip.curves.push_back({"Lid", "localPosition.x", Curve::Linear(0, from, length, to)});
  return clip;
}

// With the default duration of 0 the switch is complete in the frame that takes it. Exit time and
// the any-state flag are not covered here; tests that need them set them on the returned value.
AnimatorTransition When(const std::string& from, const std::string& to,
                        std::vector<AnimatorCondition> conditions, float duration = 0) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

class AnimatorTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  // A chest with a lid; the controller is set before the animator wakes.
  Ref<Animator> Make(AnimatorController controller) {
    auto chest = GameObject::Create("Chest");
    lid = GameObject::Create("Lid");
    // The clips address the lid by the path "Lid", seen from the object that carries the animator,
    // so it has to be a child of the chest under that very name.
    lid->transform().SetParent(&chest->transform(), false);
    // Inactive while it is put together: on an active object the animator would wake inside
    // AddComponent, before its controller is assigned.
    chest->SetActive(false);
    auto a = chest->AddComponent<Animator>();
    a->controller = std::move(controller);
    chest->SetActive(true);
    return a;
  }
  float LidX() const { return lid->transform().localPosition().x; }

  // Closed (no clip) opens on the trigger "OpenChest" into Open, which slides the lid to 10.
  static AnimatorController Chest() {
    AnimatorController c;
    c.parameters = {{"OpenChest", Type::Trigger}};
    // Each state is a name and the name of its clip. Closed comes first and no default state is
    // given, so the animator starts there.
    c.states = {{"Closed", ""}, {"Open", "Open"}};
    c.transitions = {When("Closed", "Open", {{"OpenChest", Mode::If}})};
    c.clips = {Slide("Open", 1, WrapMode::Once, 0, 10)};
    return c;
  }

  // Held by the fixture for LidX. Each call of Make replaces it, so after a second Make LidX reads
  // the newer chest's lid.
  Ref<GameObject> lid;
};

TEST_F(AnimatorTest, ChestOpensOnItsTriggerAndHoldsTheEndPose) {
  auto a = Make(Chest());
  RunFrames(3, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(LidX(), 0);
  a->SetTrigger("OpenChest");
  EXPECT_TRUE(a->GetBool("OpenChest"));
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Open");
  EXPECT_FALSE(a->GetBool("OpenChest"));  // used up by the transition
  // The frame before this entered Open at time 0, so these two bring it to 0.5 s of a 1 s clip,
  // half of the way to 10.
  RunFrames(2, 0.25f);
  EXPECT_NEAR(LidX(), 5, 1e-4f);
  EXPECT_NEAR(a->currentNormalizedTime(), 0.5f, 1e-5f);
  // Takes the state to 2 s, twice the clip's length. A clip that wraps as Once stays on its last
  // key, and the state is not left.
  RunFrames(6, 0.25f);
  EXPECT_FLOAT_EQ(LidX(), 10);
  EXPECT_EQ(a->currentStateName(), "Open");
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionUsesIt) {
  AnimatorController c = Chest();
  c.parameters.push_back({"Unlocked", Type::Bool});
  // Put in front of Closed so that it becomes the starting state. The trigger's only transition
  // leaves from Closed and cannot be taken from here.
  c.states.insert(c.states.begin(), AnimatorStateRecord{"Locked", ""});
  c.transitions.push_back(When("Locked", "Closed", {{"Unlocked", Mode::If}}));
  auto a = Make(c);
  a->SetTrigger("OpenChest");
  RunFrames(4, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Locked");
  EXPECT_TRUE(a->GetBool("OpenChest"));
  a->SetBool("Unlocked", true);
  // Only one transition is taken per frame: the trigger is already pending when Closed is entered,
  // yet Open follows only in the next frame.
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Closed");
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Open");

  // ResetTrigger takes a pending trigger back.
  auto b = Make(Chest());
  b->SetTrigger("OpenChest");
  b->ResetTrigger("OpenChest");
  RunFrames(2, 0.25f);
  EXPECT_EQ(b->currentStateName(), "Closed");
}

TEST_F(AnimatorTest, ItemRevealPicksItsStateByTheInteger) {
  AnimatorController c;
  // The last value is the integer default. It is -1 because 0 would match the first reveal at
  // once.
  c.parameters = {{"MoveBallPlayerTrampoline", Type::Int, 0, -1}};
  c.states = {{"Hidden", ""}, {"Ball", ""}, {"Character", ""}, {"Trampoline", ""}};
  const char* reveals[] = {"Ball", "Character", "Trampoline"};
  for (int i = 0; i < 3; ++i)
    c.transitions.push_back(
        When("Hidden", reveals[i], {{"MoveBallPlayerTrampoline", Mode::Equals, float(i)}}));
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    // A new animator for each index, since no transition leads back to Hidden.
    auto a = Make(c);
    RunFrames(2);
    EXPECT_EQ(a->currentStateName(), "Hidden");  // the default -1 reveals nothing
    a->SetInteger("MoveBallPlayerTrampoline", index);
    RunFrames(1);
    EXPECT_EQ(a->currentStateName(), reveals[index]);
    EXPECT_EQ(a->GetInteger("MoveBallPlayerTrampoline"), index);
  }
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToReachIt) {
  AnimatorController c;
  c.states = {{"Shake", "Shake"}, {"Open", ""}};
  // No conditions: the exit time alone decides. Without an exit time such a transition would be
  // rejected, as the test of faulty parts shows.
  AnimatorTransition t = When("Shake", "Open", {});
  t.hasExitTime = true;
  t.exitTime = 1;
  c.transitions = {t};
  c.clips = {Slide("Shake", 1, WrapMode::Loop, 0, 1)};
  auto a = Make(c);
  // Three frames reach 0.75 of the 1 s clip, short of the exit time 1; the fourth reaches 1.0
  // exactly, and that is enough.
  RunFrames(3, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Shake");
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Open");
}

TEST_F(AnimatorTest, AnExitTimeBelowOneIsTakenAtThatPointOfEveryLoop) {
  AnimatorController c;
  c.parameters = {{"Ready", Type::Bool}};
  c.states = {{"Shake", "Shake"}, {"Open", ""}};
  AnimatorTransition t = When("Shake", "Open", {{"Ready", Mode::If}});
  t.hasExitTime = true;
  // Below 1 the exit time is a point within each loop, passed at 0.5, 1.5, 2.5 and so on. The
  // condition must hold when such a point is passed; becoming true later in the loop has to wait
  // for the next one.
  t.exitTime = 0.5f;
  c.transitions = {t};
  c.clips = {Slide("Shake", 1, WrapMode::Loop, 0, 1)};
  auto a = Make(c);
  RunFrames(3, 0.25f);  // passed 0.5 while Ready was still false
  a->SetBool("Ready", true);
  RunFrames(2, 0.25f);  // 1.0 and 1.25: not yet the next loop's half
  EXPECT_EQ(a->currentStateName(), "Shake");
  RunFrames(1, 0.25f);  // 1.5
  EXPECT_EQ(a->currentStateName(), "Open");
}

TEST_F(AnimatorTest, ATransitionBlendsTheTwoStatesOverItsDuration) {
  AnimatorController c;
  c.parameters = {{"Go", Type::Trigger}};
  c.states = {{"Shut", "Shut"}, {"Wide", "Wide"}};
  c.transitions = {When("Shut", "Wide", {{"Go", Mode::If}}, 0.5f)};
  // Both clips hold the lid still, at 0 and at 10, so its position shows the blend weight alone: x
  // is 10 times the share of Wide.
  c.clips = {Slide("Shut", 1, WrapMode::Loop, 0, 0), Slide("Wide", 1, WrapMode::Loop, 10, 10)};
  auto a = Make(c);
  a->SetTrigger("Go");
  // The frame that starts the blend shows it at weight 0. The next is at 0.25 / 0.5, so x is 5,
  // and the third reaches 0.5 / 0.5 and completes it. Until then the state being left remains the
  // current one.
  RunFrames(1, 0.25f);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->currentStateName(), "Shut");
  EXPECT_EQ(a->nextStateName(), "Wide");
  EXPECT_NEAR(LidX(), 0, 1e-4f);
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), 5, 1e-4f);
  RunFrames(1, 0.25f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_EQ(a->currentStateName(), "Wide");
  EXPECT_NEAR(LidX(), 10, 1e-4f);
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndDoNotReenterTheirTarget) {
  AnimatorController c;
  c.parameters = {{"Walk", Type::Bool}, {"Hit", Type::Trigger}};
  c.states = {{"Idle", ""}, {"Walk", ""}, {"Hit", ""}};
  AnimatorTransition hit = When("", "Hit", {{"Hit", Mode::If}});
  hit.anyState = true;
  // The any-state transition is listed last on purpose: both can fire in the first frame, and Hit
  // must win by its kind and not by its place in the list.
  c.transitions = {When("Idle", "Walk", {{"Walk", Mode::If}}), hit};
  auto a = Make(c);
  a->SetBool("Walk", true);
  a->SetTrigger("Hit");
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Hit");
  RunFrames(1, 0.25f);
  a->SetTrigger("Hit");
  // Hit was entered at time 0 and two frames have run since. The state has no clip, and its 0.5 s
  // count as 0.5 of its length, so it is timed as if it lasted 1 s. Entering it again would have
  // put the time back to 0.
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Hit");
  EXPECT_NEAR(a->currentNormalizedTime(), 0.5f, 1e-5f);  // not entered again
  EXPECT_TRUE(a->GetBool("Hit"));                        // so not used up either
}

TEST_F(AnimatorTest, ConditionsOnEachKindOfParameter) {
  struct Case {
    Type type;
    Mode mode;
    float threshold;
    float value;
    bool fires;
  } cases[] = {
      {Type::Bool, Mode::If, 0, 1, true},
      {Type::Bool, Mode::If, 0, 0, false},
      {Type::Bool, Mode::IfNot, 0, 0, true},
      {Type::Bool, Mode::IfNot, 0, 1, false},
      {Type::Float, Mode::Greater, 0.5f, 0.6f, true},
      {Type::Float, Mode::Greater, 0.5f, 0.5f, false},
      {Type::Float, Mode::Less, 0.5f, 0.4f, true},
      {Type::Float, Mode::Less, 0.5f, 0.5f, false},
      {Type::Int, Mode::Equals, 2, 2, true},
      {Type::Int, Mode::Equals, 2, 3, false},
      {Type::Int, Mode::NotEqual, 2, 3, true},
      {Type::Int, Mode::NotEqual, 2, 2, false},
      {Type::Int, Mode::Greater, 2, 3, true},
      {Type::Int, Mode::Less, 2, 2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "type " << int(k.type) << " mode " << int(k.mode) << " value " << k.value);
    AnimatorController c;
    c.parameters = {{"p", k.type}};
    c.states = {{"From", ""}, {"To", ""}};
    c.transitions = {When("From", "To", {{"p", k.mode, k.threshold}})};
    auto a = Make(c);
    if (k.type == Type::Bool) a->SetBool("p", k.value != 0);
    if (k.type == Type::Float) a->SetFloat("p", k.value);
    if (k.type == Type::Int) a->SetInteger("p", static_cast<int>(k.value));
    RunFrames(1);
    EXPECT_EQ(a->currentStateName(), k.fires ? "To" : "From");
  }
}

TEST_F(AnimatorTest, FaultyPartsAreLoggedAndLeftOut) {
  AnimatorController c;
  // Go is declared first as a trigger and then as a bool. The first must survive, because
  // SetTrigger is used on it further down.
  c.parameters = {{"Go", Type::Trigger}, {"Speed", Type::Float}, {"Go", Type::Bool}};
  c.defaultState = "Nowhere";
  c.states = {{"Idle", ""}, {"Run", "NoSuchClip"}, {"Idle", ""}};
  AnimatorTransition always = When("Idle", "Run", {});
  // Four of these five are faulty, each in its own way: an unknown target, an unknown parameter, a
  // test that does not suit a float, and neither condition nor exit time. The last is the sound
  // one.
  c.transitions = {
      When("Idle", "Gone", {{"Go", Mode::If}}),   When("Idle", "Run", {{"Missing", Mode::If}}),
      When("Idle", "Run", {{"Speed", Mode::If}}), always,
      When("Idle", "Run", {{"Go", Mode::If}}),
  };
  auto a = Make(c);
  for (const char* line :
       {"declared twice, the first is kept: Go", "or declared twice is skipped: \"Idle\"",
        "default state not found, the first state is used: Nowhere",
        "names a clip that was not found: NoSuchClip",
        "between unknown states is left out: Idle -> Gone",
        "tests an unknown parameter, it is left out: Idle -> Run (Missing)",
        "tests a float in a way that cannot hold", "would fire every frame"})
    EXPECT_TRUE(log_.Contains(line, LogLevel::Warning)) << line;

  // Still in Idle, so a transition with a bad condition is dropped whole. Losing just the
  // condition would leave it unconditional, and Run would have been entered by now.
  RunFrames(2);
  EXPECT_EQ(a->currentStateName(), "Idle");
  a->SetTrigger("Nope");
  // Asked twice so that the count below shows the warning is given once per name and not once per
  // call.
  a->SetTrigger("Nope");
  a->SetInteger("Speed", 3);
  EXPECT_EQ(log_.Count("Animator has no parameter named \"Nope\""), 1);
  EXPECT_TRUE(log_.Contains("SetInteger on a float parameter does nothing: Speed"));
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0);
  a->SetTrigger("Go");
  RunFrames(1);
  // Run can be entered although its clip was not found: the state itself is kept.
  EXPECT_EQ(a->currentStateName(), "Run");  // the sound transition still works
  a->Play("Nowhere");
  EXPECT_EQ(a->currentStateName(), "Run");
}

TEST_F(AnimatorTest, ADisabledAnimatorFreezesAndGoesOnWhenEnabledAgain) {
  auto a = Make(Chest());
  a->SetTrigger("OpenChest");
  // One frame takes the transition and one plays, so x is 2.5 here. The single frame after
  // enabling adds the next 2.5; the four disabled frames are not made up.
  RunFrames(2, 0.25f);
  float x = LidX();
  a->SetEnabled(false);
  RunFrames(4, 0.25f);
  EXPECT_FLOAT_EQ(LidX(), x);
  a->SetEnabled(true);
  RunFrames(1, 0.25f);
  EXPECT_NEAR(LidX(), x + 2.5f, 1e-4f);
  EXPECT_EQ(a->currentStateName(), "Open");
}

TEST_F(AnimatorTest, ControllerFromAnAssetAndRebindGoesBackToTheStart) {
  // Closed is the default although Open is listed first, so the named default must win over the
  // order. Open refers to its clip by asset path, not by the name written inside the clip.
  Resources::AddText("Anim/ChestController", R"({"parameters": [{"name": "OpenChest", "type": 3},
      {"name": "Shine", "type": 0, "defaultFloat": 0.5}],
      "defaultState": "Closed", "states": [{"name": "Open", "clip": "Anim/LidOpen"},
      {"name": "Closed"}], "transitions": [{"from": "Closed", "to": "Open",
      "conditions": [{"parameter": "OpenChest", "mode": 0}], "duration": 0}]})");
  // Both tangents are 10, the slope from 0 to 10 over 1 s, which makes the segment a straight line
  // and x exactly 5 at 0.5 s.
  Resources::AddText("Anim/LidOpen", R"({"name": "Open", "length": 1, "curves": [{"path": "Lid",
      "property": "localPosition.x", "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 10,
      "outTangent": 10}, {"time": 1, "value": 10, "inTangent": 10, "outTangent": 10}]}}]})");
  auto chest = GameObject::Create("Chest");
  lid = GameObject::Create("Lid");
  lid->transform().SetParent(&chest->transform(), false);
  chest->SetActive(false);
  auto a = chest->AddComponent<Animator>();
  a->controllerAsset = "Anim/ChestController";
  chest->SetActive(true);
  EXPECT_FLOAT_EQ(a->GetFloat("Shine"), 0.5f);
  a->SetFloat("Shine", 2);
  a->SetTrigger("OpenChest");
  RunFrames(3, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Open");
  EXPECT_NEAR(LidX(), 5, 1e-4f);

  // Puts parameters back to their defaults as well as the state: Shine was 2 and reads 0.5 before
  // another frame has run. The chest then stays Closed, so no trigger is left pending.
  a->Rebind();
  EXPECT_FLOAT_EQ(a->GetFloat("Shine"), 0.5f);
  RunFrames(1, 0.25f);
  EXPECT_EQ(a->currentStateName(), "Closed");
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileGameTimeIsPaused) {
  auto a = Make(Chest());
  // Enters the state directly, with no trigger or transition, so there is no frame spent on
  // entering and two frames give 0.5.
  a->Play("Open");
  Time::SetTimeScale(0);
  RunFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0);
  a->updateMode = Animator::UpdateMode::UnscaledTime;
  RunFrames(2, 0.25f);
  EXPECT_NEAR(a->currentNormalizedTime(), 0.5f, 1e-5f);
  EXPECT_NEAR(LidX(), 5, 1e-4f);
}

}  // namespace
}  // namespace ss::test

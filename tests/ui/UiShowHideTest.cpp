/*
 * Checks how interface elements slide and fade in and out, by running frames and reading position,
 * alpha and visibility. Show and Hide only schedule or start the motion; frames carry it out after
 * any delay, so the number of frames run decides which phase a test sees. Further tests cover
 * group calls under a parent and presets looked up by id.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiShowHide.h"

namespace ss::test {
namespace {

class UiShowHideTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  // An element at (100, 50) that slides in from below: show and hide direction (0, 1, 0).
  Ref<UiShowHide> MakeElement(const std::string& name = "Element", Transform* parent = nullptr,
                              float hideDelay = 0) {
    auto go = GameObject::Create(name);
    auto rect = go->ReplaceTransform<RectTransform>();
    if (parent) rect->SetParent(parent, false);
    rect->SetAnchoredPosition({100, 50});
    go->AddComponent<CanvasGroup>();
    go->SetActive(false);  // configure before it wakes, as a template would
    auto e = go->AddComponent<UiShowHide>();
    e->startConfig.direction = {0, 1, 0};
    e->hideConfig.direction = {0, 1, 0};
    e->hideConfig.delay = hideDelay;
    go->SetActive(true);
    return e;
  }
  Vector2 Position(const Ref<UiShowHide>& e) {
    return static_cast<RectTransform&>(e->transform()).anchoredPosition();
  }
  float Alpha(const Ref<UiShowHide>& e) { return e->GetComponent<CanvasGroup>()->alpha; }
};

// An element in a template that was never active: no canvas group is there yet.
TEST_F(UiShowHideTest, HidingBeforeTheFirstWakeWorks) {
  // Both ways of hiding must work on an object that never woke, and must add the canvas group
  // themselves because they switch off its raycast blocking.
  for (bool viaVisible : {false, true}) {
    SCOPED_TRACE(viaVisible);
    auto go = GameObject::Create("Asleep");
    go->ReplaceTransform<RectTransform>();
    go->SetActive(false);
    auto e = go->AddComponent<UiShowHide>();
    if (viaVisible)
      e->SetVisible(false);
    else
      EXPECT_FLOAT_EQ(e->Hide(), 0.5f);
    EXPECT_FALSE(e->Visible());
    ASSERT_TRUE(go->GetComponent<CanvasGroup>());
    EXPECT_FALSE(go->GetComponent<CanvasGroup>()->blocksRaycasts);
    go->SetActive(true);  // wakes on the group it already has
    RunFrames(2);
    EXPECT_EQ(go->GetComponents<CanvasGroup>().size(), 1u);
    EXPECT_FALSE(e->Visible());
  }
}

TEST_F(UiShowHideTest, StartsInItsShowFromPoseAndArrivesAfterOneSecondOfRealTime) {
  auto e = MakeElement();
  EXPECT_EQ(Position(e), Vector2(100, 50 - 600));
  EXPECT_FLOAT_EQ(Alpha(e), 0);
  Time::SetTimeScale(0);  // interface animation runs on real time
  e->Show();
  RunFrames(1);  // the show step starts the animation
  RunFrames(30, 1.0f / 60);
  EXPECT_NEAR(Position(e).y, 50 - 600 * 0.5f, 1.0f);  // smooth step is half-way at t = 0.5
  // With the earlier 30 frames this makes 61 sixtieths of a second, one more than the animation
  // needs, so rounding cannot leave it short of its end.
  RunFrames(31, 1.0f / 60);
  EXPECT_EQ(Position(e), Vector2(100, 50));
  EXPECT_FLOAT_EQ(Alpha(e), 1);
}

TEST_F(UiShowHideTest, VisibleOnlyFromTheShowStepUntilHide) {
  auto e = MakeElement();
  EXPECT_FALSE(e->Visible());
  e->startConfig.delay = 0.2f;
  e->Show();
  // The 0.2 s delay equals 12 frames of 1/60 s: 11 frames stop before it ends, 13 go past it.
  RunFrames(11, 1.0f / 60);
  EXPECT_FALSE(e->Visible());
  RunFrames(2, 1.0f / 60);
  EXPECT_TRUE(e->Visible());
  e->Hide();
  EXPECT_FALSE(e->Visible());
  EXPECT_FALSE(e->GetComponent<CanvasGroup>()->blocksRaycasts);
}

TEST_F(UiShowHideTest, ShowBeforeTheHideDelayEndsCancelsTheHide) {
  auto e = MakeElement("Element", nullptr, 0.5f);
  e->Show();
  RunFrames(70);
  ASSERT_EQ(Position(e), Vector2(100, 50));
  e->Hide();
  RunFrames(10);
  e->Show();
  // Hide has already cleared the visible state, and the new Show restores it only at its show
  // step.
  EXPECT_FALSE(e->Visible());
  RunFrames(60);
  EXPECT_TRUE(e->Visible());
  RunFrames(60);
  EXPECT_EQ(Position(e), Vector2(100, 50));  // never left
}

TEST_F(UiShowHideTest, HideLeavesToTheOppositeSideFromWhereItCame) {
  auto e = MakeElement();
  e->hideConfig.scale = {0.5f, 0.5f, 1};
  e->Show();
  RunFrames(70);
  e->Hide();
  RunFrames(70);
  // Both directions are (0, 1, 0): the show starts at 50 - 600 and the hide carries on upwards to
  // 50 + 600.
  EXPECT_EQ(Position(e), Vector2(100, 50 + 600));
  EXPECT_FLOAT_EQ(Alpha(e), 0);
  EXPECT_EQ(e->transform().localScale(), Vector3(0.5f, 0.5f, 1));
}

TEST_F(UiShowHideTest, HideAllReturnsTheLongestHideUnderTheParent) {
  auto root = GameObject::Create("Root");
  root->ReplaceTransform<RectTransform>();
  EXPECT_FLOAT_EQ(UiShowHide::HideAll(root), 0);
  MakeElement("A", &root->transform(), 0);
  MakeElement("B", &root->transform(), 0.3f);
  MakeElement("Elsewhere", nullptr, 2.0f);
  // A takes 0 + 0.5 s and B 0.3 + 0.5 s, so B decides. Elsewhere would take 2.5 s but is not under
  // root.
  EXPECT_FLOAT_EQ(UiShowHide::HideAll(root), 0.8f);
}

TEST_F(UiShowHideTest, DisabledElementIsLeftOutOfShowAllAndHideAll) {
  auto root = GameObject::Create("Root");
  root->ReplaceTransform<RectTransform>();
  auto e = MakeElement("A", &root->transform(), 1.0f);
  e->SetEnabled(false);
  // Disabling takes the element out of the shared list that the group calls respect. Once enabled
  // again it counts, with 1.0 + 0.5 s.
  EXPECT_EQ(std::count(UiShowHide::all().begin(), UiShowHide::all().end(), e), 0);
  EXPECT_FLOAT_EQ(UiShowHide::HideAll(root), 0);
  UiShowHide::ShowAll(root);
  EXPECT_FALSE(e->pending());
  e->SetEnabled(true);
  EXPECT_FLOAT_EQ(UiShowHide::HideAll(root), 1.5f);
}

TEST_F(UiShowHideTest, OvershootingCurveMovesPastTheEndButAlphaStaysInRange) {
  auto e = MakeElement();
  // A starting slope of 6 gives 4t³ - 9t² + 6t, which is 1.25 at t = 0.5. There y reaches -550 +
  // 600 * 1.25 = 200, well above its final 50, while alpha must stop at 1.
  e->startConfig.curve = Curve({{0, 0, 0, 6}, {1, 1, 0, 0}});  // peaks at 1.25
  e->Show();
  RunFrames(1);
  float highest = -1e9f, alphaHighest = 0;
  for (int i = 0; i < 65; ++i) {
    RunFrames(1);
    highest = std::max(highest, Position(e).y);
    alphaHighest = std::max(alphaHighest, Alpha(e));
  }
  EXPECT_GT(highest, 50 + 100);
  EXPECT_FLOAT_EQ(alphaHighest, 1);
}

TEST_F(UiShowHideTest, PresetsReplaceTheirValuesAndAddTheirDelay) {
  Resources::AddText("Configs/UiShowHideConfig", R"({"configs": [
      {"name": "slow", "delay": 0.5, "direction": {"x": 1, "y": 0, "z": 0}, "id": 3}]})");
  struct Case {
    int id;
    float expectedHide;
    float expectedX;
  };
  // Ids 0 and 99 match no preset, so the hide lasts 0.2 + 0.5 s and x stays at 100. Preset 3 adds
  // its own 0.5 s delay, giving 1.2 s, and its direction replaces (0, 1, 0), so the element leaves
  // along x.
  for (Case c : {Case{0, 0.7f, 100}, Case{99, 0.7f, 100}, Case{3, 1.2f, 100 + 600}}) {
    auto e = MakeElement();
    e->hideConfig.delay = 0.2f;
    e->hideConfigId = c.id;
    e->Show();
    RunFrames(70);
    EXPECT_FLOAT_EQ(e->Hide(), c.expectedHide) << c.id;
    RunFrames(150);
    EXPECT_FLOAT_EQ(Position(e).x, c.expectedX) << c.id;
  }
}

TEST(UiShowHideConfigTest, IdsAreAssignedAboveTheLargest) {
  UiShowHideConfig config;
  config.configs.resize(4);
  config.configs[0].id = 0;
  config.configs[1].id = 7;
  config.configs[2].id = -2;
  config.configs[3].id = 3;
  // Ids of 0 or below count as unassigned and get numbers above the largest, 7, in list order: 0
  // becomes 8 and -2 becomes 9. Positive ids stay, since elements refer to presets by them.
  config.AssignIds();
  EXPECT_EQ(config.configs[0].id, 8);
  EXPECT_EQ(config.configs[1].id, 7);
  EXPECT_EQ(config.configs[2].id, 9);
  EXPECT_EQ(config.configs[3].id, 3);
  UiShowHideConfig::State fallback;
  EXPECT_EQ(config.GetStateById(0, &fallback), &fallback);
  EXPECT_EQ(config.GetStateById(42, &fallback), &fallback);
  // The result points into the config's own list and is not a copy, so resizing that list can
  // invalidate it.
  EXPECT_EQ(config.GetStateById(9, &fallback), &config.configs[2]);
}

}  // namespace
}  // namespace ss::test

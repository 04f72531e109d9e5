/*
 * Tests what an object leaves behind when it is destroyed. The fixture gives a crate an effect
 * component that names a template held in memory as text; the tests destroy that crate or similar
 * objects and look for the effect by the object name in the text, Poof or Puff, or for a message
 * in the log.
 */
#include "gameplay/EffectOnDestroy.h"

#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

class EffectOnDestroyTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    Resources::AddText("Effects/Poof",
                       R"({"name": "Poof", "transform": {"euler": {"x": 0, "y": 90, "z": 0}}})");
    crate_ = GameObject::Create("Crate");
    crate_->transform().SetPosition({1, 2, 3});
    crate_->transform().SetLocalScale({2, 2, 2});
    effect_ = crate_->AddComponent<EffectOnDestroy>();
    effect_->effectPrefab = "Effects/Poof";
    effect_->offset = {0, 1, 0};
    effect_->destroyDelay = 0.5f;
  }
  Ref<GameObject> crate_;
  Ref<EffectOnDestroy> effect_;
};

TEST_F(EffectOnDestroyTest, SpawnsAtTheOffsetWithTheTemplatesRotationForAWhile) {
  Destroy(crate_);
  RunFrames(1);
  auto poof = GameObject::Find("Poof");
  ASSERT_TRUE(poof);
  // The offset grows with the crate's scale of 2: y is 2 + 1 * 2 = 4.
  EXPECT_EQ(poof->transform().position(), Vector3(1, 4, 3));
  // The crate is not rotated, so the turn from +z to +x can only come from the template's 90
  // degrees about y.
  EXPECT_NEAR(glm::distance(poof->transform().forward(), Vector3(1, 0, 0)), 0, 1e-5f);
  // At 60 frames a second this is about 0.52 s, just past the destroyDelay of 0.5 s.
  RunFrames(31);
  EXPECT_FALSE(poof);
}

TEST_F(EffectOnDestroyTest, EachDestructionUsesTheTemplatesCurrentText) {
  // Outlives the crates, so the scene's roots can still be reached through it at the end.
  auto probe = GameObject::Create("Probe");
  Destroy(crate_);
  RunFrames(1);
  EXPECT_TRUE(GameObject::Find("Poof"));
  // The template is kept between destructions; a changed text is read for the next one.
  Resources::AddText("Effects/Poof", R"({"name": "Puff"})");
  for (int i = 0; i < 2; ++i) {
    auto crate = GameObject::Create("Crate");
    crate->AddComponent<EffectOnDestroy>()->effectPrefab = "Effects/Poof";
    Destroy(crate);
    RunFrames(1);
    // Runs between the two rounds, so the second crate must get its effect after unused assets
    // were dropped.
    if (i == 0) Resources::UnloadUnusedAssets();
  }
  // Finding by name could not tell one effect from two, so the roots are counted.
  int puffs = 0;
  for (Transform* root : probe->scene().roots())
    if (root->gameObject().name() == "Puff") ++puffs;
  EXPECT_EQ(puffs, 2);
}

TEST_F(EffectOnDestroyTest, TheTemplateLoadedAtStartStillFollowsAChangedText) {
  RunFrames(1);  // Start has loaded the template
  Resources::AddText("Effects/Poof", R"({"name": "Puff"})");
  Destroy(crate_);
  RunFrames(1);
  EXPECT_TRUE(GameObject::Find("Puff"));
  EXPECT_FALSE(GameObject::Find("Poof"));
}

TEST_F(EffectOnDestroyTest, AMissingTemplateIsReportedAtTheDestructionOnly) {
  effect_->effectPrefab = "Effects/Nothing";
  RunFrames(1);
  EXPECT_EQ(log_.Count("Effects/Nothing"), 0) << "Start says nothing";
  Destroy(crate_);
  RunFrames(1);
  EXPECT_EQ(log_.Count("Prefab not found: Effects/Nothing"), 1);
}

TEST_F(EffectOnDestroyTest, NothingSpawnsWhileDisabledAfterQuitOrWhenTheSceneUnloads) {
  EffectOnDestroy::SetDisabled(true);
  Destroy(crate_);
  RunFrames(1);
  EXPECT_FALSE(GameObject::Find("Poof"));
  // The switch is static and outlasts the crate: left on, it would make the checks below pass for
  // the wrong reason.
  EffectOnDestroy::SetDisabled(false);

  auto second = GameObject::Create("Second");
  second->AddComponent<EffectOnDestroy>()->effectPrefab = "Effects/Poof";
  runtime().scene().UnloadNonPersistent();
  EXPECT_FALSE(GameObject::Find("Poof"));

  auto third = GameObject::Create("Third");
  third->AddComponent<EffectOnDestroy>()->effectPrefab = "Effects/Poof";
  // Comes last because the cases above need a runtime that has not shut down.
  runtime().Shutdown();
  Destroy(third);
  RunFrames(1);
  EXPECT_FALSE(GameObject::Find("Poof"));
}

}  // namespace
}  // namespace ss::test

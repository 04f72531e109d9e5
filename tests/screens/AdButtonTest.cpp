// The ad button and the gem presenter on small objects of their own, over the scripted ad
// network.
#include <gtest/gtest.h>

#include "advertising/PimAd.h"
#include "modes/LoopFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/AdButton.h"
#include "screens/UiParticleResourcePresenter.h"
#include "ui/UiResourceParticle.h"

namespace ss::test {
namespace {

// Covers the three ways a click can end: a full watch, an early close and no ad at all. Successes
// and fails count the callbacks, so a callback that runs twice shows up as well as one that is
// missing.
class AdButtonTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
    Build();
  }
  // A fresh button (a failed one stays failed for its life).
  void Build() {
    auto root = GameObject::Create("AdButton");
    root->ReplaceTransform<RectTransform>();
    auto label = GameObject::Create("Label");
    label->ReplaceTransform<RectTransform>();
    label->transform().SetParent(&root->transform(), false);
    icon = GameObject::Create("Icon");
    icon->transform().SetParent(&root->transform(), false);
    failObject = GameObject::Create("Fail");
    failObject->transform().SetParent(&root->transform(), false);
    // Starts hidden, so finding it active later proves that the button turned to its failure.
    failObject->SetActive(false);
    root->AddComponent<Image>();
    button = root->AddComponent<AdButton>();
    button->watchAdButton = root->AddComponent<Button>();
    button->watchAdLabel = label->AddComponent<Text>();
    button->watchAdIcon = icon;
    button->onFailGameObject = failObject;
    place = PimAd::AdPlace(PimAd::AdPlace::Type::Rewarded, "test-place", 1);
  }
  void Click() { button->watchAdButton->onClick.Invoke(); }

  Ref<AdButton> button;
  Ref<GameObject> icon, failObject;
  PimAd::AdPlace place;
  int successes = 0, fails = 0;
};

TEST_F(AdButtonTest, AWatchedAdRunsTheSuccessAndAnEarlyCloseLeavesTheButtonReady) {
  button->Setup(
      "SKIP LEVEL", place, [&] { ++successes; }, [&] { ++fails; });
  EXPECT_EQ(button->watchAdLabel->text, "SKIP LEVEL");
  ASSERT_TRUE(LoadRewarded());
  Click();
  EXPECT_FALSE(button->watchAdButton->interactable());
  ASSERT_NE(ads->LastShow(), nullptr);
  // An early close is no failure: neither callback runs, and the button takes clicks again for
  // another try.
  ads->LastShow()->Close();  // closed before the end: no reward
  EXPECT_TRUE(button->watchAdButton->interactable());
  EXPECT_EQ(successes, 0);
  EXPECT_FALSE(button->failed());
  EXPECT_FALSE(failObject->activeSelf());

  // An ad must be ready at the moment of the click, or the button would turn to its failure
  // instead.
  ASSERT_TRUE(LoadRewarded());
  Click();
  ads->LastShow()->Reward();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(fails, 0);
}

// The first click without an ad only changes the look of the button; onFail belongs to the clicks
// after it. Three clicks therefore give two fails, or none when no onFail was passed.
TEST_F(AdButtonTest, WithNoAdLoadedTheButtonTurnsToItsFailureAndThenRunsOnFail) {
  for (bool withOnFail : {true, false}) {
    successes = fails = 0;
    Build();
    std::function<void()> onFail;
    if (withOnFail) onFail = [&] { ++fails; };
    button->Setup(
        "x3", place, [&] { ++successes; }, onFail);
    ASSERT_FALSE(PimAd::Rewarded::IsReady());
    Click();
    EXPECT_TRUE(button->failed());
    EXPECT_TRUE(failObject->activeSelf());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_FALSE(button->watchAdLabel->gameObject().activeSelf());
    EXPECT_EQ(fails, 0);
    Click();
    Click();
    EXPECT_EQ(fails, withOnFail ? 2 : 0);
    EXPECT_EQ(successes, 0);
    // With an empty onFail the failed button keeps no listener, so further clicks have nothing to
    // call.
    EXPECT_EQ(button->watchAdButton->onClick.listenerCount(), withOnFail ? 1 : 0);
  }
}

// PlayParticles is static and reaches a presenter through the list of registered ones, so the
// fixture needs exactly one presenter in that list for its counts to hold.
class PresenterTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    runtime().Boot("Scenes/Start");  // no menus: the only presenter is the test's own
    object = GameObject::Create("Gems");
    object->ReplaceTransform<RectTransform>();
    particle = object->AddComponent<UiResourceParticle>();
    presenter = object->AddComponent<UiParticleResourcePresenter>();
  }
  Ref<GameObject> object;
  Ref<UiResourceParticle> particle;
  Ref<UiParticleResourcePresenter> presenter;
};

TEST_F(PresenterTest, ABurstCompletesAfterItsWaitsAndAnEmptyOneAfterTheTwoPauses) {
  struct Case {
    int count;
    float seconds;  // 0.1 + count x 0.1 + 0.5
  };
  for (Case c : {Case{0, 0.6f}, Case{3, 0.9f}}) {
    int done = 0;
    UiParticleResourcePresenter::PlayParticles(c.count, [&] { ++done; });
    // The completion is bracketed by three frames on either side. For 3 particles, 0.1 + 0.3 + 0.5
    // is 0.9 seconds or 54 frames: not done at 51, done once by 57.
    const int frames = static_cast<int>(c.seconds * 60);
    RunFrames(frames - 3);
    EXPECT_EQ(done, 0) << c.count;
    RunFrames(6);
    EXPECT_EQ(done, 1) << c.count;
    // An empty burst draws nothing but still calls back, so a caller need not treat a count of
    // zero apart.
    EXPECT_EQ(particle->quads().size() > 0, c.count > 0);
    RunFrames(200);  // the particles fly out
  }
}

TEST_F(PresenterTest, ADeactivatedPresenterStopsItsBurstAndLeavesTheList) {
  EXPECT_EQ(UiParticleResourcePresenter::registeredCount(), 1);
  int done = 0;
  UiParticleResourcePresenter::PlayParticles(5, [&] { ++done; });
  // Ten frames are about 0.17 seconds, past the first pause but well before the end of the burst
  // at 0.1 + 0.5 + 0.5 = 1.1 seconds, so it is stopped halfway.
  RunFrames(10);
  object->SetActive(false);
  EXPECT_EQ(UiParticleResourcePresenter::registeredCount(), 0);
  RunFrames(120);
  EXPECT_EQ(done, 0);
  // With an empty list the callback is dropped, not run at once. Code that waits for it must make
  // sure that a presenter is active.
  UiParticleResourcePresenter::PlayParticles(5, [&] { ++done; });  // nobody to play it
  RunFrames(120);
  EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace ss::test

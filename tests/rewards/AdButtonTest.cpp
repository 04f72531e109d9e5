// The ad button and the gem presenter: on small objects of their own over the scripted ad
// network, and as the reward popup's shipped template carries the button.
#include "rewards/AdButton.h"

#include <gtest/gtest.h>

#include "advertising/PimAd.h"
#include "config/PimConfig.h"
#include "modes/LoopFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/PopupFixture.h"
#include "rewards/Popup_Reward.h"
#include "rewards/UiParticleResourcePresenter.h"
#include "ui/UiResourceParticle.h"
#include "ui/UiShowHide.h"

namespace ss::test {
namespace {

// A button built from plain objects, with a place that is not one of the configuration's.
class AdButtonTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
    Build();
  }
  // A fresh button (a failed one stays failed for its life).
  void Build() {
    // The objects are made and the button's fields wired by hand, as no template fills them here.
    // Setup is left to the test, which must call it before clicking.
    auto root = GameObject::Create("AdButton");
    root->ReplaceTransform<RectTransform>();
    auto label = GameObject::Create("Label");
    label->ReplaceTransform<RectTransform>();
    label->transform().SetParent(&root->transform(), false);
    icon = GameObject::Create("Icon");
    icon->transform().SetParent(&root->transform(), false);
    failObject = GameObject::Create("Fail");
    failObject->transform().SetParent(&root->transform(), false);
    // The failure object starts hidden, so finding it active later proves that the button turned
    // it on.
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
  ads->LastShow()->Close();  // closed before the end: no reward
  EXPECT_TRUE(button->watchAdButton->interactable());
  EXPECT_EQ(successes, 0);
  EXPECT_FALSE(button->failed());
  EXPECT_FALSE(failObject->activeSelf());

  // Another ad is loaded before the second click, as a click with none ready would take the
  // failure path tested below.
  ASSERT_TRUE(LoadRewarded());
  Click();
  // No Close follows here, so the count shows that success runs on the reward itself and does not
  // wait for the ad to close.
  ads->LastShow()->Reward();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(fails, 0);
}

TEST_F(AdButtonTest, WithNoAdLoadedTheButtonTurnsToItsFailureAndThenRunsOnFail) {
  for (bool withOnFail : {true, false}) {
    successes = fails = 0;
    Build();
    std::function<void()> onFail;
    // Without onFail the function stays empty. The button has to accept that and not call it, as
    // calling an empty std::function throws.
    if (withOnFail) onFail = [&] { ++fails; };
    button->Setup(
        "x3", place, [&] { ++successes; }, onFail);
    ASSERT_FALSE(PimAd::Rewarded::IsReady());
    // The first click finds no ad. It switches the button to its failure look, and onFail waits
    // for a later click, so fails is still 0 below.
    Click();
    EXPECT_TRUE(button->failed());
    EXPECT_TRUE(failObject->activeSelf());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_FALSE(button->watchAdLabel->gameObject().activeSelf());
    EXPECT_EQ(fails, 0);
    const size_t shows = ads->shows().size();
    Click();
    Click();
    EXPECT_EQ(fails, withOnFail ? 2 : 0);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(ads->shows().size(), shows) << "no ad is tried again";
    // Failure replaces the listener that asked for an ad: onFail alone is left on the click, or
    // nothing when onFail is empty.
    EXPECT_EQ(button->watchAdButton->onClick.listenerCount(), withOnFail ? 1 : 0);
  }
}

// The ad button as the reward popup's template carries it, on the configuration's place.
class TemplateAdButtonTest : public PopupTest {
 protected:
  Ref<AdButton> Make() {
    popup = manager->OpenPopup<Popup_Reward>();
    EXPECT_TRUE(popup);
    auto button = popup->adButton;
    // Tap refuses a button that is not active in the hierarchy, so the parent has to be switched
    // on before the test can press it.
    button->gameObject().transform().parent()->gameObject().SetActive(true);
    button->Setup(
        "Claim", PimConfig::AdPlaces().campaignReward, [this] { ++successes; },
        [this] { ++fails; });
    UiShowHide::ShowAll(Ref<GameObject>(&popup->gameObject()));
    Settle();
    return button;
  }
  Ref<Popup_Reward> popup;
  int successes = 0, fails = 0;
};

TEST_F(TemplateAdButtonTest, AnAdClosedEarlyKeepsTheOfferAndAWatchedOneCountsOnTheConfiguredPlace) {
  LoadAd();
  auto button = Make();
  Tap(button->watchAdButton);
  EXPECT_FALSE(button->watchAdButton->interactable());
  CloseAdEarly();
  EXPECT_TRUE(button->watchAdButton->interactable());
  EXPECT_FALSE(button->onFailGameObject->activeSelf());
  LoadAd();
  Tap(button->watchAdButton);
  WatchAd();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(fails, 0);
  // The Index is read back from the configuration itself, so a count kept on a private copy of the
  // place would fail here.
  EXPECT_EQ(PimConfig::AdPlaces().campaignReward.Index, 2) << "the configuration's place counts";
}

TEST_F(TemplateAdButtonTest, TheTemplatesFailureLookReplacesCaptionAndIcon) {
  FailAd();
  auto button = Make();
  Tap(button->watchAdButton);
  EXPECT_TRUE(button->failed());
  EXPECT_TRUE(button->onFailGameObject->activeSelf());
  EXPECT_FALSE(button->watchAdLabel->gameObject().activeSelf());
  EXPECT_FALSE(button->watchAdIcon->activeSelf());
  EXPECT_EQ(fails, 0);
  const size_t shows = net().shows().size();
  Tap(button->watchAdButton);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(net().shows().size(), shows) << "no ad is tried again";
}

// The only presenter is the test's own: nothing is booted, so no menu brings its gem counter.
class PresenterTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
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
    float seconds;  // 0.1 + count x 0.04 + 0.3
  };
  for (Case c : {Case{0, 0.4f}, Case{3, 0.52f}}) {
    int done = 0;
    UiParticleResourcePresenter::PlayParticles(c.count, [&] { ++done; });
    // For 0 particles this gives 24 frames and for 3 it gives 31 (31.2 cut down). The burst must
    // be unfinished at 21 or 28 frames and finished at 27 or 34, a margin of three frames on
    // either side.
    const int frames = static_cast<int>(c.seconds * 60);
    RunFrames(frames - 3);
    EXPECT_EQ(done, 0) << c.count;
    RunFrames(6);
    EXPECT_EQ(done, 1) << c.count;
    // An empty burst still calls back but draws nothing, so a caller with nothing to show is not
    // left waiting.
    EXPECT_EQ(particle->quads().size() > 0, c.count > 0);
    RunFrames(200);  // the particles fly out
  }
}

TEST_F(PresenterTest, ADeactivatedPresenterStopsItsBurstAndLeavesTheList) {
  ASSERT_EQ(UiParticleResourcePresenter::enabled().size(), 1u);
  int done = 0;
  UiParticleResourcePresenter::PlayParticles(5, [&] { ++done; });
  // Ten frames are a sixth of a second, past the first wait of 0.1 s, so the burst is stopped
  // while under way and not before it begins.
  RunFrames(10);
  object->SetActive(false);
  EXPECT_TRUE(UiParticleResourcePresenter::enabled().empty());
  // By the formula above a burst of 5 ends after 0.6 s, or 36 frames, so 120 more frames would
  // show a callback that outlived the presenter.
  RunFrames(120);
  EXPECT_EQ(done, 0);
  // With no presenter enabled the callback is dropped, not run at once. Code that waits for it
  // must make sure a presenter is there.
  UiParticleResourcePresenter::PlayParticles(5, [&] { ++done; });  // nobody to play it
  RunFrames(120);
  EXPECT_EQ(done, 0);
}

TEST_F(PresenterTest, EveryEnabledPresenterPlaysTheBurstAndCompletesOnItsOwn) {
  auto second = GameObject::Create("MoreGems");
  second->ReplaceTransform<RectTransform>();
  auto secondParticle = second->AddComponent<UiResourceParticle>();
  second->AddComponent<UiParticleResourcePresenter>();
  int done = 0;
  UiParticleResourcePresenter::PlayParticles(2, [&] { ++done; });
  RunFrames(20);  // both particles are out (at 0.1 and 0.2 s)
  EXPECT_FALSE(particle->quads().empty());
  EXPECT_FALSE(secondParticle->quads().empty());
  EXPECT_EQ(done, 0);
  RunFrames(40);  // 0.1 + 2 x 0.1 + 0.5 s
  // The callback runs once for each enabled presenter, not once for the burst, so two presenters
  // give 2. A caller that must act once has to guard against the repeat.
  EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace ss::test

#include "rewards/AdButton.h"

#include <gtest/gtest.h>

#include "config/PimConfig.h"
#include "platform/ui/Text.h"
#include "rewards/PopupFixture.h"
#include "rewards/Popup_Reward.h"
#include "rewards/UiParticleResourcePresenter.h"
#include "ui/UiShowHide.h"

namespace ss::test {
namespace {

// The ad button as the reward popup's template carries it.
class AdButtonTest : public PopupTest {
 protected:
  Ref<AdButton> Make() {
    popup = manager->OpenPopup<Popup_Reward>();
    EXPECT_TRUE(popup);
    auto button = popup->adButton;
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

TEST_F(AdButtonTest, AnAdClosedEarlyKeepsTheOfferAndAWatchedOneSucceeds) {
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
  EXPECT_EQ(PimConfig::AdPlaces().campaignReward.Index, 2) << "the configuration's place counts";
}

TEST_F(AdButtonTest, NoAdToShowTurnsItIntoItsFailureForGood) {
  FailAd();
  auto button = Make();
  Tap(button->watchAdButton);
  EXPECT_TRUE(button->onFailGameObject->activeSelf());
  EXPECT_FALSE(button->watchAdLabel->gameObject().activeSelf());
  EXPECT_FALSE(button->watchAdIcon->activeSelf());
  EXPECT_EQ(fails, 0);
  const size_t shows = net().shows().size();
  Tap(button->watchAdButton);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(net().shows().size(), shows) << "no ad is tried again";
}

class GemPresenterTest : public PopupTest {};

TEST_F(GemPresenterTest, ABurstCompletesAfterItsWaitsAndAStoppedOneNever) {
  AddGemPresenter();
  ASSERT_EQ(UiParticleResourcePresenter::enabled().size(), 1u);
  int done = 0;
  UiParticleResourcePresenter::PlayParticles(0, [&] { ++done; });
  RunFrames(34);  // 0.1 + 0.5 s
  EXPECT_EQ(done, 0);
  RunFrames(3);
  EXPECT_EQ(done, 1);

  UiParticleResourcePresenter::PlayParticles(5, [&] { ++done; });
  RunFrames(10);
  auto presenter = UiParticleResourcePresenter::enabled().front();
  presenter->gameObject().SetActive(false);
  EXPECT_TRUE(UiParticleResourcePresenter::enabled().empty());
  RunFrames(120);
  EXPECT_EQ(done, 1);
  // With no presenter nothing plays and nothing completes.
  UiParticleResourcePresenter::PlayParticles(0, [&] { ++done; });
  RunFrames(120);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace ss::test

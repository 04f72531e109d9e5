/*
 * Puts the game scene on test doubles and drives its popups much as a player would. SetUp has to
 * run first: it swaps in the analytics, clock and ad network before it starts the ads and the
 * profile. Taps and keys are queued as input and take effect in the frame run after them. The ad
 * helpers have an order: LoadAd or FailAd settles the waiting request, a tap starts the show, then
 * WatchAd or CloseAdEarly answers that show.
 */
#include "rewards/PopupFixture.h"

#include <memory>

#include "advertising/PimAd.h"
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/UiParticleResourcePresenter.h"
#include "shell/PopupConfirm.h"
#include "ui/UiResourceParticle.h"

namespace ss::test {

void PopupTest::SetUp() {
  SetUpScene();
  analytics = &Analytics::Use(std::make_unique<RecordingAnalytics>());
  // The lambda reads now on each call, so Wait moves the clock just by adding to it.
  DeviceClock::Set([this] { return DeviceClock::Instant(std::chrono::sys_seconds(now)); },
                   [](DeviceClock::Instant) { return std::chrono::seconds(0); });
  net_ = &AdNetwork::Use(std::make_unique<ScriptedAdNetwork>());
  PimAd::Zone banner, rewarded, interstitial;
  banner.zoneGoogle = "banner-z";
  rewarded.zoneGoogle = "rewarded-z";
  interstitial.zoneGoogle = "inter-z";
  PimAd::Initialize(banner, rewarded, interstitial);
  Profile::OnRuntimeInitialized();
  Profile::StartFirstSession();
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

void PopupTest::Tap(const Ref<Button>& button) {
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->name() << " is hidden";
  Input::QueueTap(static_cast<RectTransform&>(button->transform()).screenRect().center());
  RunFrames(1);
}

void PopupTest::TapOn(const Component& element) {
  ASSERT_TRUE(element.gameObject().activeInHierarchy()) << element.name() << " is hidden";
  Input::QueueTap(static_cast<RectTransform&>(element.transform()).screenRect().center());
  RunFrames(1);
}

void PopupTest::PressBack() {
  Input::QueueKeyPress(KeyCode::Escape);
  RunFrames(1);
}

void PopupTest::Wait(int seconds) {
  for (int i = 0; i < seconds; ++i) {
    now += std::chrono::seconds(1);
    RunFrames(60);
  }
}

void PopupTest::LoadAd() {
  auto pending = [this] {
    auto* r = net().LastRequest(ScriptedAdNetwork::Op::RequestRewardedVideo);
    return r && r->answers == 0;
  };
  // A request the game has already sent is answered as it stands; a new one is made only when none
  // is waiting.
  if (!pending()) PimAd::Rewarded::Request();
  ASSERT_TRUE(runtime().RunUntil(pending, 600)) << "no rewarded request came";
  net().LastRequest(ScriptedAdNetwork::Op::RequestRewardedVideo)->Respond();
  ASSERT_TRUE(PimAd::Rewarded::IsReady());
}

void PopupTest::FailAd() {
  auto pending = [this] {
    auto* r = net().LastRequest(ScriptedAdNetwork::Op::RequestRewardedVideo);
    return r && r->answers == 0;
  };
  // Unlike LoadAd this sends no request. It fails one that is waiting, and the check below trips
  // if an ad had already loaded.
  if (pending()) net().LastRequest(ScriptedAdNetwork::Op::RequestRewardedVideo)->Fail();
  ASSERT_FALSE(PimAd::Rewarded::IsReady());
}

void PopupTest::WatchAd() {
  ASSERT_NE(net().LastShow(), nullptr) << "no ad was shown";
  // Reward has to come before Close, as a Close alone counts as an ad left early.
  net().LastShow()->Reward();
  net().LastShow()->Close();
  RunFrames(1);
}

void PopupTest::CloseAdEarly() {
  ASSERT_NE(net().LastShow(), nullptr) << "no ad was shown";
  net().LastShow()->Close();
  RunFrames(1);
}

void PopupTest::SetGems(int gems) {
  // Spends the whole balance, then earns the wanted sum: 40 held and 25 wanted means 40 out and 25
  // in.
  Profile::SpendGems(Profile::Gems(), "test", "reset");
  Profile::EarnGems(gems, "test", "set");
}

void PopupTest::AddGemPresenter() {
  auto object = GameObject::Create("Gems");
  object->ReplaceTransform<RectTransform>();
  object->transform().SetParent(&manager->canvas->transform(), false);
  object->AddComponent<UiResourceParticle>();
  object->AddComponent<UiParticleResourcePresenter>();
}

std::string PopupTest::TopMessage() const {
  auto confirm = Top<Popup_Confirm>();
  // The result is also empty when the confirm popup has no description label.
  return confirm && confirm->descLabel ? confirm->descLabel->text : "";
}

}  // namespace ss::test

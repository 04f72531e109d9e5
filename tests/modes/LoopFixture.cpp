/*
 * Drives the real game loop frame by frame while scripted doubles answer for ads, game services
 * and analytics. SetUp installs the doubles before Boot loads the start scene, so start-up code
 * already talks to them. The waiting helpers give up after a frame limit and return false, so
 * callers should assert on them.
 */
#include "modes/LoopFixture.h"

#include <memory>

#include "advertising/PimAd.h"
#include "platform/core/GameObject.h"
#include "screens/State_Main.h"

namespace ss::test {

void LoopTest::SetUp() {
  runtime();
  ads = &AdNetwork::Use(std::make_unique<ScriptedAdNetwork>());
  services = &GameServices::Use(std::make_unique<ScriptedGameServices>());
  analytics = &Analytics::Use(std::make_unique<RecordingAnalytics>());
}

void LoopTest::Boot() {
  runtime().Boot("Scenes/Start");
  ASSERT_TRUE(RunUntilState<State_Main>());
  RunFrames(2);
}

void LoopTest::ReopenMain() {
  GameManager::Game()->OpenState<State_Main>(true);
  RunFrames(2);
}

bool LoopTest::FillNextRequest(ScriptedAdNetwork::Op op) {
  auto pending = [this, op] {
    // A request with no answers yet is still pending; one answered earlier is passed over until
    // the zone asks again.
    auto* r = ads->LastRequest(op);
    return r && r->answers == 0;
  };
  if (!runtime().RunUntil(pending, 600)) return false;
  ads->LastRequest(op)->Respond();
  RunFrames(1);
  return true;
}

bool LoopTest::LoadRewarded() {
  return FillNextRequest(ScriptedAdNetwork::Op::RequestRewardedVideo) && PimAd::Rewarded::IsReady();
}

bool LoopTest::LoadInterstitial() {
  return FillNextRequest(ScriptedAdNetwork::Op::RequestInterstitial) &&
         PimAd::Interstitial::zone().IsReady();
}

bool LoopTest::TopPopupIs(const std::string& name) const {
  auto popup = GameManager::Game()->CurrentPopup();
  return popup && popup->gameObject().name() == name;
}

}  // namespace ss::test

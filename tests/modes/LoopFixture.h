// The shipped start-up scene and screens over the scripted ad network, game services and
// analytics, booted until the main menu is open: the whole campaign loop with test doubles
// only where the outside services sit.
#pragma once

#include "TestRuntime.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "platform/sdk/ScriptedAdNetwork.h"
#include "platform/sdk/ScriptedGameServices.h"
#include "shell/GameManager.h"

namespace ss::test {

class LoopTest : public RuntimeTest {
 protected:
  // Starts the Runtime with the doubles; Boot then runs the start-up to the main menu.
  void SetUp() override;
  void Boot();
  template <class T>
  Ref<T> Current() const {
    return GameManager::Game()->CurrentState().As<T>();
  }
  // Runs until a T is the current state, then one frame more so that it has started.
  template <class T>
  bool RunUntilState(int maxFrames = 600) {
    if (!runtime().RunUntil([this] { return static_cast<bool>(Current<T>()); }, maxFrames))
      return false;
    RunFrames(1);
    return true;
  }
  // Opens the main menu again (after changing the profile) and lets it start.
  void ReopenMain();
  // Fills the rewarded zone's pending request; true once a rewarded ad is ready.
  bool LoadRewarded();
  // The same for the interstitial zone.
  bool LoadInterstitial();
  // Whether the popup open on top has this template name.
  bool TopPopupIs(const std::string& name) const;

  // Waits for the zone's next request of that kind and answers it with an ad.
  bool FillNextRequest(ScriptedAdNetwork::Op op);

  ScriptedAdNetwork* ads = nullptr;
  ScriptedGameServices* services = nullptr;
  RecordingAnalytics* analytics = nullptr;
};

}  // namespace ss::test

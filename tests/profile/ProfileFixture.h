// A launched game's profile over temporary folders: the analytics double, a fixed device
// clock, and the profile's start-up object made as the start-up hook makes it.
#pragma once

#include <chrono>

#include "TestRuntime.h"
#include "platform/base/DeviceClock.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "profile/Profile.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss::test {

class ProfileTest : public RuntimeTest {
 protected:
  void SetUp() override { Launch(); }

  // A new Runtime over the same folders, as far as the profile's start-up.
  void Launch() {
    Start(DefaultOptions());
    analytics = &Analytics::Use(std::make_unique<RecordingAnalytics>());
    DeviceClock::Set([] { return DeviceClock::Instant(std::chrono::sys_seconds(kNow)); },
                     [](DeviceClock::Instant) { return std::chrono::seconds(0); });
    Profile::OnRuntimeInitialized();
  }
  // The player quits (the profile is saved) and starts the game again.
  void Restart() {
    runtime().Shutdown();
    Launch();
  }
  // The game is killed (no quit, so no save at quit) and started again.
  void KillAndStart() { Launch(); }

  static Pim::Profile::Data Stored() {
    return PlayerPrefsEx::GetObject<Pim::Profile::Data>(Profile::kFileKey);
  }

  static constexpr std::chrono::seconds kNow{1'798'063'200};  // 2026-12-22 22:00 UTC
  RecordingAnalytics* analytics = nullptr;
};

}  // namespace ss::test

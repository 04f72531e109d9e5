// The game's popups over the shell scene: the shipped templates, a new player's profile, the
// scripted ad network with its rewarded zone, the analytics double, a device clock the test
// moves, and taps through the event system.
#pragma once

#include <chrono>
#include <string>

#include "advertising/PimAd.h"
#include "platform/base/DeviceClock.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "platform/sdk/ScriptedAdNetwork.h"
#include "platform/ui/Button.h"
#include "shell/GameManager.h"
#include "shell/ShellFixture.h"

namespace ss::test {

class PopupTest : public ShellTest {
 protected:
  void SetUp() override;

  // Long enough for a show animation to end and the buttons to take taps.
  void Settle() { RunFrames(75); }
  void Tap(const Ref<Button>& button);
  // Taps the centre of any interface element (a toggle, an input field).
  void TapOn(const Component& element);
  void PressBack();
  // Second by second: moves the device clock on, then runs that second's 60 frames.
  void Wait(int seconds);

  // The rewarded zone loads (the next show is of a ready ad) or fails to (no ad to show).
  void LoadAd();
  void FailAd();
  // Answers the last show: watched to the end, or closed early.
  void WatchAd();
  void CloseAdEarly();
  ScriptedAdNetwork& net() { return *net_; }

  // Leaves the player exactly this many gems.
  static void SetGems(int gems);
  // A gem presenter on the canvas; without one, gem claims never complete.
  void AddGemPresenter();

  template <class T>
  Ref<T> Top() const {
    return manager->CurrentPopup().As<T>();
  }
  // The message of the confirm popup on top; empty when none is.
  std::string TopMessage() const;

  std::chrono::seconds now{1'798'063'200};  // 2026-12-22 22:00 UTC
  RecordingAnalytics* analytics = nullptr;

 private:
  ScriptedAdNetwork* net_ = nullptr;
};

}  // namespace ss::test

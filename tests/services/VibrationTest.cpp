/*
 * Runs the vibration service over a scripted native bridge and compares what reaches the scripted
 * vibrator, what the service reports about the device and how the on/off preference is stored.
 * Device() puts the bridge in on first use and calls() reads its recorded list, so a test sets the
 * bridge up before its first Vibration call. Tests that try several devices start a new runtime
 * for each case, and the last test leaves the scripted bridge out.
 */
#include "services/Vibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestRuntime.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/ScriptedNativeBridge.h"

namespace ss::test {
namespace {

using Kind = ScriptedVibrator::Kind;
using Call = ScriptedVibrator::Call;

class VibrationTest : public RuntimeTest {
 protected:
  // A device with a vibrator that controls its strength, unless the test changes it before the
  // first call.
  ScriptedNativeBridge& Device() {
    // Made on demand, so that a test can do without the scripted bridge. The runtime is brought up
    // before the bridge goes in.
    if (!bridge_) {
      runtime();
      bridge_ = &NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
    }
    return *bridge_;
  }
  std::vector<Call>& calls() { return Device().vibrator->calls; }

  // Not owned: the unique_ptr went to NativeBridge::Use. It belongs to the current runtime, so a
  // test that calls Start() again must clear it before using Device().
  ScriptedNativeBridge* bridge_ = nullptr;
};

TEST_F(VibrationTest, TheSetUpTakesWhatTheDeviceAnswers) {
  struct Case {
    const char* name;
    int sdkLevel;
    bool service, vibrator, amplitudeControl;
    bool hasVibrator, hasAmplfire;
  };
  // Strength control needs every condition at once: level 26 or higher, a service, a vibrator and
  // the device's own yes. At level 25 the vibrator still counts, but its strength control does
  // not.
  const Case cases[] = {
      {"vibrator with strength control", 30, true, true, true, true, true},
      {"before effects existed", 25, true, true, true, true, false},
      {"first level with effects", 26, true, true, true, true, true},
      {"no strength control", 30, true, true, false, true, false},
      {"service says there is no vibrator", 30, true, false, true, false, false},
      {"no vibrator service", 30, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(DefaultOptions());
    auto& bridge = NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
    bridge.sdkLevel = c.sdkLevel;
    bridge.vibratorService = c.service;
    bridge.vibrator->vibrator = c.vibrator;
    bridge.vibrator->amplitudeControl = c.amplitudeControl;
    EXPECT_EQ(Vibration::HasVibrator(), c.hasVibrator);
    EXPECT_EQ(Vibration::HasAmplfire(), c.hasAmplfire);
    EXPECT_TRUE(Vibration::initialized());
  }
}

TEST_F(VibrationTest, VibrateForADurationCancelsFirst) {
  Device();
  Vibration::Vibrate(150);
  EXPECT_EQ(calls(), (std::vector<Call>{{Kind::Cancel}, {Kind::Duration, 150, 0}}));
}

// The third argument is false here, so no Cancel comes first and each case expects a list of
// exactly one call.
TEST_F(VibrationTest, StrengthIsUsedOnlyWhereTheDeviceControlsIt) {
  struct Case {
    const char* name;
    bool amplitudeControl;
    int amplitude;
    Call expected;
  };
  const Case cases[] = {
      {"above 255 is clamped", true, 300, {Kind::OneShot, 100, 255}},
      {"within range", true, 1, {Kind::OneShot, 100, 1}},
      {"0 is the plain call", true, 0, {Kind::Duration, 100, 0}},
      {"negative is the plain call", true, -4, {Kind::Duration, 100, 0}},
      {"no strength control", false, 200, {Kind::Duration, 100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(DefaultOptions());
    // Without this, Device() would hand back the bridge of the previous case and the new runtime
    // would get no scripted one.
    bridge_ = nullptr;
    Device().vibrator->amplitudeControl = c.amplitudeControl;
    Vibration::Vibrate(100, c.amplitude, false);
    EXPECT_EQ(calls(), std::vector<Call>{c.expected});
  }
}

TEST_F(VibrationTest, SwitchedOffNothingVibratesOrCancels) {
  Device();
  // Written straight to the preferences, past SetEnabled, to show that the stored value alone
  // silences Vibrate and Cancel.
  PlayerPrefs::SetInt("Vibration.Enabled", 0);
  Vibration::Vibrate(150);
  Vibration::Vibrate(100, 200, true);
  Vibration::Cancel();
  EXPECT_TRUE(calls().empty());

  Vibration::SetEnabled(true);
  Vibration::Cancel();
  EXPECT_EQ(calls(), std::vector<Call>{{Kind::Cancel}});
}

TEST_F(VibrationTest, TheSettingIsStoredAsOneOrZeroAndReadAsAboveZero) {
  Device();
  EXPECT_TRUE(Vibration::Enabled()) << "on by default";
  Vibration::SetEnabled(false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("Vibration.Enabled", -1), 0);
  EXPECT_FALSE(Vibration::Enabled());
  Vibration::SetEnabled(true);
  EXPECT_EQ(PlayerPrefs::GetInt("Vibration.Enabled", -1), 1);
  // Reading tests for above zero, not for non-zero: 5 counts as on, -1 as off.
  for (int stored : {5, -1}) {
    PlayerPrefs::SetInt("Vibration.Enabled", stored);
    EXPECT_EQ(Vibration::Enabled(), stored > 0) << stored;
  }

  Vibration::SetEnabled(false);
  Start(DefaultOptions());  // the same data folder: a later run
  EXPECT_FALSE(Vibration::Enabled());
}

TEST_F(VibrationTest, OnTheDesktopThereIsNothingToVibrate) {
  runtime();
  EXPECT_FALSE(Vibration::HasVibrator());
  EXPECT_FALSE(Vibration::HasAmplfire());
  Vibration::Vibrate(150);
  Vibration::Vibrate(100, 255);
  Vibration::Cancel();
  EXPECT_TRUE(Vibration::Enabled());
}

}  // namespace
}  // namespace ss::test

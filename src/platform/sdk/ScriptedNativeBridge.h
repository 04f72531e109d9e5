// A native bridge for tests: the test sets the SDK level, whether the device has a vibrator
// service and what that vibrator answers; the bridge records every intent started and the
// vibrator every call.
//
//   auto& bridge = NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
//   bridge.vibrator->amplitudeControl = false;
//   Vibration::Vibrate(100, 200);   // bridge.vibrator->calls: one plain 100 ms call
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdk/NativeBridge.h"

namespace ss {

class ScriptedVibrator : public Vibrator {
 public:
  enum class Kind { Duration, OneShot, Cancel };
  struct Call {
    Kind kind;
    std::int64_t milliseconds = 0;
    int amplitude = 0;
    friend bool operator==(const Call&, const Call&) = default;
  };

  bool vibrator = true;  // what hasVibrator answers
  bool amplitudeControl = true;
  std::vector<Call> calls;

  bool hasVibrator() const override { return vibrator; }
  bool hasAmplitudeControl() const override { return amplitudeControl; }
  void Vibrate(std::int64_t milliseconds) override {
    calls.push_back({Kind::Duration, milliseconds, 0});
  }
  void Vibrate(const VibrationEffect& effect) override {
    calls.push_back({Kind::OneShot, effect.milliseconds, effect.amplitude});
  }
  void Cancel() override { calls.push_back({Kind::Cancel}); }
};

class ScriptedNativeBridge : public NativeBridge {
 public:
  int sdkLevel = 30;
  bool vibratorService = true;  // false: the system has no vibrator service at all
  bool handles = true;          // what StartActivity answers
  std::shared_ptr<ScriptedVibrator> vibrator = std::make_shared<ScriptedVibrator>();
  std::vector<Intent> started;

  int SdkLevel() const override { return sdkLevel; }
  bool StartActivity(const Intent& intent) override {
    started.push_back(intent);
    return handles;
  }
  std::shared_ptr<Vibrator> VibratorService() override {
    return vibratorService ? vibrator : nullptr;
  }
};

}  // namespace ss

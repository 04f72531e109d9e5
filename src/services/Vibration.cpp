/*
 * Sends vibration requests to the device through a state set up on first use. Each public call
 * reaches that state first, then the player's setting is read from the preferences on every
 * request, so a change applies to the next one.
 */
#include "services/Vibration.h"

#include <algorithm>
#include <memory>

#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/NativeBridge.h"

namespace ss {

namespace {

struct VibrationState {
  bool initialized = false;
  std::shared_ptr<Vibrator> vibrator;
  bool effector = false;  // one-shot effects with a strength can be made
};

VibrationState& CurrentVibrationState() {
  VibrationState& state = Runtime::Get().State<VibrationState>();
  if (!state.initialized) {
    state.initialized = true;
    NativeBridge& bridge = NativeBridge::Get();
    int sdkLevel = bridge.SdkLevel();
    state.vibrator = bridge.VibratorService();
    state.effector = sdkLevel >= Vibration::kEffectSdkLevel;
    // A service without a vibrator is dropped here, so later code needs just a null check. This
    // comes before the amplitude test, which relies on the pointer being null or usable.
    if (state.vibrator && !state.vibrator->hasVibrator()) state.vibrator.reset();
    if (state.effector && (!state.vibrator || !state.vibrator->hasAmplitudeControl()))
      state.effector = false;
  }
  return state;
}

}  // namespace

bool Vibration::Enabled() {
  // Called for its set-up alone; the setting itself is not cached.
  CurrentVibrationState();
  return PlayerPrefs::GetInt(kEnabledKey, 1) > 0;
}

void Vibration::SetEnabled(bool enabled) {
  CurrentVibrationState();
  PlayerPrefs::SetInt(kEnabledKey, enabled ? 1 : 0);
}

bool Vibration::HasVibrator() {
  return CurrentVibrationState().vibrator != nullptr;
}

bool Vibration::HasAmplfire() {
  return CurrentVibrationState().effector;
}

bool Vibration::initialized() {
  // The call itself performs the set-up, so this is true even when it is the first one made.
  return CurrentVibrationState().initialized;
}

void Vibration::Vibrate(std::int64_t milliseconds) {
  // Amplitude 0 selects the branch that passes no strength.
  Vibrate(milliseconds, 0, true);
}

void Vibration::Vibrate(std::int64_t milliseconds, int amplitude, bool cancel) {
  VibrationState& state = CurrentVibrationState();
  if (!state.initialized || !state.vibrator || !Enabled()) return;
  if (cancel) Cancel();
  if (amplitude >= 1 && state.effector) {
    // A request for 300 becomes 255.
    int strength = std::clamp(amplitude, 1, kMaxAmplitude);
    state.vibrator->Vibrate(VibrationEffect::CreateOneShot(milliseconds, strength));
  } else {
    state.vibrator->Vibrate(milliseconds);
  }
}

void Vibration::Cancel() {
  VibrationState& state = CurrentVibrationState();
  if (state.initialized && state.vibrator && Enabled()) state.vibrator->Cancel();
}

}  // namespace ss

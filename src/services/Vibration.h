// The device vibrator, with the player's setting to switch it off ("Vibration.Enabled", on
// while above 0, default 1).
//
// Set up once per Runtime, on the first call of any of these: the vibrator service is taken
// from the native bridge and kept while it reports a vibrator; from SDK level 26 on, one-shot
// effects with a strength are used while the vibrator reports amplitude control. Without a
// vibrator, or with the setting off, every vibration call does nothing.
#pragma once

#include <cstdint>

namespace ss {

class Vibration {
 public:
  static constexpr const char* kEnabledKey = "Vibration.Enabled";
  static constexpr int kEffectSdkLevel = 26;
  static constexpr int kMaxAmplitude = 255;

  static bool Enabled();
  // Stores 1 or 0.
  static void SetEnabled(bool enabled);
  static bool HasVibrator();
  // The device controls vibration strength.
  static bool HasAmplfire();
  static bool initialized();

  // Cancels a running vibration first, then vibrates at the device's own strength.
  static void Vibrate(std::int64_t milliseconds);
  // `amplitude` 1 or more vibrates at that strength (at most 255) where the device can;
  // below 1, or on a device that cannot, at its own strength.
  static void Vibrate(std::int64_t milliseconds, int amplitude, bool cancel = false);
  static void Cancel();
};

}  // namespace ss

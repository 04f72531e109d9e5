// The platform's native side: intents started from the game's current activity, the vibrator
// service and the platform's SDK level. The game uses two intents: a view intent (an action,
// a data address and, optionally, the one app that should handle it) and a send intent (a
// text offered to other apps to share). Implementations never throw.
//
// Each Runtime has one bridge in its slot, made on first use: the desktop bridge
// (DesktopNativeBridge.h). Tests put a ScriptedNativeBridge in its place with Use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ss {

namespace intent {
inline constexpr const char* kActionView = "android.intent.action.VIEW";
inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";
inline constexpr const char* kTypeText = "text/plain";
}  // namespace intent

struct Intent {
  std::string action;
  std::string data;     // the data address ("market://details?id=..."); empty: none
  std::string package;  // the app that should handle it; empty: any that can
  std::string type;     // the data's type ("text/plain")
  std::map<std::string, std::string> extras;

  // A send intent of plain text with a title.
  static Intent Send(const std::string& title, const std::string& text);

  friend bool operator==(const Intent&, const Intent&) = default;
};

// A one-shot vibration: a duration and a strength 1..255.
struct VibrationEffect {
  std::int64_t milliseconds = 0;
  int amplitude = 255;

  static VibrationEffect CreateOneShot(std::int64_t milliseconds, int amplitude) {
    return {milliseconds, amplitude};
  }
  friend bool operator==(const VibrationEffect&, const VibrationEffect&) = default;
};

class Vibrator {
 public:
  virtual ~Vibrator() = default;
  virtual bool hasVibrator() const = 0;
  virtual bool hasAmplitudeControl() const = 0;
  virtual void Vibrate(std::int64_t milliseconds) = 0;
  virtual void Vibrate(const VibrationEffect& effect) = 0;
  virtual void Cancel() = 0;
};

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;

  // The platform's SDK level (the build version's SDK_INT); 0 off Android.
  virtual int SdkLevel() const = 0;
  // Asks the current activity to start the intent; false when nothing could handle it.
  virtual bool StartActivity(const Intent& intent) = 0;
  // The system's vibrator service, or none.
  virtual std::shared_ptr<Vibrator> VibratorService() = 0;

  // The current Runtime's bridge, made on first use.
  static NativeBridge& Get();
  // The current Runtime's bridge, or none while nothing has asked for one.
  static NativeBridge* Find();
  // Puts `bridge` in the slot (none: the desktop one); the one before it goes.
  static NativeBridge& Use(std::unique_ptr<NativeBridge> bridge);
  template <class T>
  static T& Use(std::unique_ptr<T> bridge) {
    T& raw = *bridge;
    Use(std::unique_ptr<NativeBridge>(std::move(bridge)));
    return raw;
  }
};

}  // namespace ss

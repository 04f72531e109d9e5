// Named countdowns that survive restarts: each timer has an id, a start and a duration, and
// anyone can ask how many whole seconds remain. The game's daily reward is gated by one.
//
// The clock is the device's local date and time plus `deltaTime` (zero: nothing sets it yet),
// counted in whole seconds since the start of year 1. These are not Unix seconds: they follow
// the local zone and any change of the device clock (set back, remaining times grow).
//
// The list is the object file "Ludex.Online.Timer" (an array of {id, startTime, duration}).
// It is read the first time the timers are used in a run, saved by every Set, on pause and
// resume and at quit. Remove alone is not saved until one of those.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/DeviceClock.h"
#include "platform/core/Component.h"

namespace ss::Online {

class Timer : public Component {
 public:
  static constexpr const char* kFileKey = "Ludex.Online.Timer";

  struct TimeData {
    std::int32_t id = 0;
    std::int64_t startTime = 0;  // clock seconds
    float duration = 0;          // seconds

    template <class V>
    void Fields(V& v) {
      v("id", id);
      v("startTime", startTime);
      v("duration", duration);
    }
    friend bool operator==(const TimeData&, const TimeData&) = default;
  };

  // Makes sure the component exists: adds it to the game manager's object, kept across
  // scene loads. Run by the start-up hook after the first scene loads.
  static void Init();
  static Ref<Timer> instance();

  // All timers, in the order they were made.
  static std::vector<TimeData>& data();

  static DateTime CurrentTime();
  static std::int64_t CurrentSeconds();
  static TimeSpan deltaTime();
  static bool Synced();

  // Creates or restarts the timer; a start time of 0 means now. Saves the list.
  static void Set(std::int32_t timerId, float duration, std::int64_t startTime = 0);
  // Whole seconds left: positive while it runs, 0 or negative (by the seconds since) once it
  // has elapsed. A timer not in the list is started now with `duration` first.
  static int GetRemainSeconds(std::int32_t timerId, float duration);
  static bool Exist(std::int32_t timerId);
  // Removes every timer with this id; not saved at once.
  static void Remove(std::int32_t timerId);

  // 1970-01-01 00:00:00 UTC plus `date` seconds, in local time.
  static DateTime UnixTimeToLocalTime(double date);

  // Writes the list now.
  static void Save();

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace ss::Online

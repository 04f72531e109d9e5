#include "services/OnlineTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss::Online {

[[maybe_unused]] static const bool kRegistered = RegisterComponent<Timer>("Online.Timer");

[[maybe_unused]] static const bool kHooked = (StartupHooks::AfterSceneLoad(&Timer::Init), true);

namespace {

struct TimerState {
  Ref<Timer> instance;
  std::vector<Timer::TimeData> data;
  TimeSpan deltaTime{0};
  bool synced = false;
  bool loaded = false;
};

// The stored list is read on first use, so a Set before the component exists cannot save a
// shorter list over it.
TimerState& CurrentTimerState() {
  TimerState& state = Runtime::Get().State<TimerState>();
  if (!state.loaded) {
    state.loaded = true;
    state.data = PlayerPrefsEx::GetObject(Timer::kFileKey, std::move(state.data));
    // Cleared game data starts every timer over; the old list is not saved back.
    PlayerPrefsEx::onDataCleared().AddListener(
        [] { Runtime::Get().State<TimerState>().data.clear(); });
  }
  return state;
}

Timer::TimeData* Find(std::int32_t timerId) {
  auto& data = CurrentTimerState().data;
  auto it = std::find_if(data.begin(), data.end(),
                         [timerId](const Timer::TimeData& t) { return t.id == timerId; });
  return it == data.end() ? nullptr : &*it;
}

// a - b, held at the ends of the range instead of overflowing (a stored start time can be
// anything a damaged or foreign file held).
std::int64_t SaturatingDifference(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return a < b ? std::numeric_limits<std::int64_t>::min()
               : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

void Timer::Init() {
  if (CurrentTimerState().instance) return;
  GameObject::Host()->AddComponent<Timer>();
}

Ref<Timer> Timer::instance() {
  return CurrentTimerState().instance;
}

std::vector<Timer::TimeData>& Timer::data() {
  return CurrentTimerState().data;
}

TimeSpan Timer::deltaTime() {
  return CurrentTimerState().deltaTime;
}

bool Timer::Synced() {
  return CurrentTimerState().synced;
}

DateTime Timer::CurrentTime() {
  return DeviceClock::Now() + CurrentTimerState().deltaTime;
}

std::int64_t Timer::CurrentSeconds() {
  return CurrentTime().Seconds();
}

void Timer::Set(std::int32_t timerId, float duration, std::int64_t startTime) {
  TimeData* timer = Find(timerId);
  if (!timer) {
    CurrentTimerState().data.push_back(TimeData{timerId, 0, 0});
    timer = &CurrentTimerState().data.back();
  }
  timer->duration = duration;
  timer->startTime = startTime == 0 ? CurrentSeconds() : startTime;
  Save();
}

int Timer::GetRemainSeconds(std::int32_t timerId, float duration) {
  TimeData* timer = Find(timerId);
  if (!timer) {
    Set(timerId, duration, 0);
    timer = Find(timerId);
  }
  // The two second counts are near 6.4e10: they are subtracted exactly before any floating
  // arithmetic, which as 32-bit floats would be off by thousands of seconds.
  double remain =
      std::floor(static_cast<double>(timer->duration) +
                 static_cast<double>(SaturatingDifference(timer->startTime, CurrentSeconds())));
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(remain, kLow, kHigh));
}

bool Timer::Exist(std::int32_t timerId) {
  return Find(timerId) != nullptr;
}

void Timer::Remove(std::int32_t timerId) {
  std::erase_if(CurrentTimerState().data, [timerId](const TimeData& t) { return t.id == timerId; });
}

DateTime Timer::UnixTimeToLocalTime(double date) {
  using namespace std::chrono;
  // Dates of years 1 to 9999; the zone is looked up at an instant the system clock can hold.
  constexpr double kFirst = -62'135'596'800.0, kLast = 253'402'300'799.0, kClockReach = 9e9;
  double seconds = std::isfinite(date) ? std::clamp(date, kFirst, kLast) : 0.0;
  DateTime utc{DateTime::kUnixEpochTicks + std::llround(seconds * DateTime::kTicksPerSecond)};
  auto at = DeviceClock::Instant(duration_cast<system_clock::duration>(
      duration<double>(std::clamp(seconds, -kClockReach, kClockReach))));
  return utc + duration_cast<TimeSpan>(DeviceClock::UtcOffset(at));
}

void Timer::Save() {
  PlayerPrefsEx::SetObject(kFileKey, CurrentTimerState().data);
}

void Timer::Awake() {
  CurrentTimerState().instance = Ref<Timer>(this);
  Log::Info("Online.Timer: " + std::to_string(CurrentTimerState().data.size()) + " timers (" +
            PlayerPrefsEx::ObjectFileName(kFileKey) + ")");
}

void Timer::OnApplicationPause(bool) {
  Save();
}

void Timer::OnApplicationQuit() {
  Save();
}

}  // namespace ss::Online

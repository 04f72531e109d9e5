// The device's wall clock: the current instant, and the local time zone's offset from UTC at
// an instant. Dates are counted as in the game's stored records: 100-nanosecond ticks since
// midnight of 1 January of year 1 (proleptic Gregorian), in local time or in UTC.
//
// The clock is the system's, with the zone of the process (TZ); a Runtime may be given a clock
// of its own (tests set the time and the zone, and move the clock back or forward).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ratio>

namespace ss {

// A length of time in 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// A date and time as ticks since 0001-01-01 00:00:00; local or UTC as its maker says.
struct DateTime {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  std::int64_t ticks = 0;

  // Whole seconds since the start of year 1, the remainder dropped.
  std::int64_t Seconds() const { return ticks / kTicksPerSecond; }

  DateTime operator+(TimeSpan span) const { return {ticks + span.count()}; }
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

class DeviceClock {
 public:
  using Instant = std::chrono::system_clock::time_point;
  using NowSource = std::function<Instant()>;
  // The local time's offset from UTC at an instant (positive east of Greenwich).
  using ZoneSource = std::function<std::chrono::seconds(Instant)>;

  static Instant UtcNow();
  static std::chrono::seconds UtcOffset(Instant at);

  // Now, in local time.
  static DateTime Now();
  // An instant in local time / in UTC.
  static DateTime ToLocal(Instant at);
  static DateTime ToUtc(Instant at);

  // Replaces the current Runtime's clock and zone; an empty source keeps the system's.
  static void Set(NowSource now, ZoneSource zone = {});
};

}  // namespace ss

/*
 * Answers from the clock and zone stored in the current RunStates, and falls back to the system's
 * when there is no current run or the source is empty. Now gets local time by passing UtcNow
 * through ToLocal.
 */
#include "platform/base/DeviceClock.h"

#include <ctime>

#include "platform/base/RunStates.h"

namespace ss {

namespace {

struct ClockSlot {
  DeviceClock::NowSource now;
  DeviceClock::ZoneSource zone;
};

ClockSlot* Slot() {
  RunStates* run = RunStates::Current();
  return run ? &run->State<ClockSlot>() : nullptr;
}

std::chrono::seconds SystemOffset(DeviceClock::Instant at) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return std::chrono::seconds(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace

DeviceClock::Instant DeviceClock::UtcNow() {
  ClockSlot* slot = Slot();
  if (slot && slot->now) return slot->now();
  return std::chrono::system_clock::now();
}

std::chrono::seconds DeviceClock::UtcOffset(Instant at) {
  ClockSlot* slot = Slot();
  if (slot && slot->zone) return slot->zone(at);
  return SystemOffset(at);
}

DateTime DeviceClock::ToUtc(Instant at) {
  // One day after 1970-01-01, 86,400 seconds become 864,000,000,000 ticks, which gives
  // 621,356,832,000,000,000. Anything finer than 100 ns is cut off.
  auto sinceEpoch = std::chrono::duration_cast<TimeSpan>(at.time_since_epoch());
  return {DateTime::kUnixEpochTicks + sinceEpoch.count()};
}

DateTime DeviceClock::ToLocal(Instant at) {
  // The offset is asked for at `at` itself, not at the present, so dates on either side of a
  // daylight saving change each get their own.
  return ToUtc(at) + std::chrono::duration_cast<TimeSpan>(UtcOffset(at));
}

DateTime DeviceClock::Now() {
  return ToLocal(UtcNow());
}

// Both sources are replaced together: a call without a zone drops one set earlier.
void DeviceClock::Set(NowSource now, ZoneSource zone) {
  ClockSlot& slot = RunStates::Get().State<ClockSlot>();
  slot.now = std::move(now);
  slot.zone = std::move(zone);
}

}  // namespace ss

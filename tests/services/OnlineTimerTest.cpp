#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "TestRuntime.h"
#include "platform/base/DeviceClock.h"
#include "services/OnlineTimer.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss::test {
namespace {

using namespace std::chrono;
using Online::Timer;

// 2026-12-22 22:00:00 UTC, in a zone 3 h 30 min east of UTC.
constexpr sys_seconds kStart{seconds(1'798'063'200)};
constexpr seconds kZone = hours(3) + minutes(30);

class OnlineTimerTest : public RuntimeTest {
 protected:
  void SetUp() override { Restart(); }

  // A fresh Runtime over the same folders (an app restart), on the test's clock.
  void Restart() {
    Start(DefaultOptions());
    DeviceClock::Set([this] { return DeviceClock::Instant(now); },
                     [](DeviceClock::Instant) { return kZone; });
    Timer::Init();
  }

  std::vector<Timer::TimeData> Stored() {
    return PlayerPrefsEx::GetObject<std::vector<Timer::TimeData>>(Timer::kFileKey);
  }

  sys_seconds now = kStart;
};

TEST_F(OnlineTimerTest, ClockCountsLocalSecondsSinceYearOne) {
  // 621355968000 s from year 1 to 1970, then the Unix seconds, then the zone.
  EXPECT_EQ(Timer::CurrentSeconds(), 62'135'596'800 + 1'798'063'200 + 12'600);
  EXPECT_EQ(Timer::CurrentTime().ticks, Timer::CurrentSeconds() * DateTime::kTicksPerSecond);
}

TEST_F(OnlineTimerTest, AnUnknownTimerStartsOnItsFirstQueryAndIsSaved) {
  EXPECT_FALSE(Timer::Exist(1));
  EXPECT_EQ(Timer::GetRemainSeconds(1, 86400), 86400);
  EXPECT_TRUE(Timer::Exist(1));
  auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], (Timer::TimeData{1, Timer::CurrentSeconds(), 86400}));
  // The duration of a later query does not change a running timer.
  now += seconds(100);
  EXPECT_EQ(Timer::GetRemainSeconds(1, 5), 86300);
}

TEST_F(OnlineTimerTest, RemainingSecondsAtTheRealClockAreExact) {
  // Start times a few seconds apart at today's clock (about 6.4e10 s): 32-bit floats cannot
  // tell them apart, the exact difference can.
  struct Case {
    int ago;
    float duration;
    int remain;
  } cases[] = {{0, 60, 60},  {1, 60, 59},       {59, 60, 1},  {60, 60, 0},
               {61, 60, -1}, {3600, 60, -3540}, {0, 0.5f, 0}, {1, 86400.5f, 86399}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ago);
    Timer::Set(7, c.duration, Timer::CurrentSeconds() - c.ago);
    EXPECT_EQ(Timer::GetRemainSeconds(7, 1), c.remain);
  }
}

TEST_F(OnlineTimerTest, ATimerElapsesAndKeepsCountingBelowZero) {
  Timer::Set(1, 60);
  now += seconds(59);
  EXPECT_EQ(Timer::GetRemainSeconds(1, 60), 1);
  now += seconds(1);
  EXPECT_EQ(Timer::GetRemainSeconds(1, 60), 0);
  now += hours(2);
  EXPECT_EQ(Timer::GetRemainSeconds(1, 60), -7200);
}

TEST_F(OnlineTimerTest, SetRestartsInPlaceAndKeepsAnExplicitStart) {
  Timer::Set(1, 60);
  Timer::Set(2, 30);
  now += seconds(500);
  Timer::Set(1, 90);
  ASSERT_EQ(Timer::data().size(), 2u);
  EXPECT_EQ(Timer::data()[0], (Timer::TimeData{1, Timer::CurrentSeconds(), 90}));
  EXPECT_EQ(Timer::GetRemainSeconds(1, 0), 90);
  Timer::Set(2, 30, 12345);
  EXPECT_EQ(Timer::data()[1].startTime, 12345);
  EXPECT_EQ(Stored(), Timer::data());
}

TEST_F(OnlineTimerTest, ClockChangesMoveTheRemainingTime) {
  Timer::Set(1, 600);
  now -= hours(1);  // the device clock set back
  EXPECT_EQ(Timer::GetRemainSeconds(1, 600), 4200);
  now += hours(2);  // and forward past the end
  EXPECT_EQ(Timer::GetRemainSeconds(1, 600), -3000);
}

TEST_F(OnlineTimerTest, AListThatCannotBeReadIsNotReplacedByAShorterOne) {
  Timer::Set(1, 60);
  Restart();
  // The stored list is swapped for something that cannot be read (a folder holding it).
  auto file = dir_.path() / "data" / PlayerPrefsEx::ObjectFileName(Timer::kFileKey);
  auto held = dir_.path() / "held";
  std::filesystem::rename(file, held);
  std::filesystem::create_directories(file);
  Restart();
  EXPECT_FALSE(Timer::Exist(1));
  Timer::Set(2, 30);  // a save of a list without timer 1
  EXPECT_TRUE(std::filesystem::is_directory(file));
  std::filesystem::remove(file);
  std::filesystem::rename(held, file);
  Restart();
  EXPECT_TRUE(Timer::Exist(1));
  EXPECT_FALSE(Timer::Exist(2));
}

TEST_F(OnlineTimerTest, TimersContinueAfterARestart) {
  Timer::Set(1, 600);
  Timer::Set(3, 60);
  now += seconds(100);
  Restart();
  ASSERT_TRUE(Timer::instance());
  ASSERT_EQ(Timer::data().size(), 2u);
  EXPECT_EQ(Timer::GetRemainSeconds(1, 0), 500);
  EXPECT_EQ(Timer::GetRemainSeconds(3, 0), -40);
}

TEST_F(OnlineTimerTest, ASetBeforeTheComponentKeepsTheStoredTimers) {
  Timer::Set(1, 600);
  Start(DefaultOptions());  // restarted, but nothing has made the component yet
  Timer::Set(2, 60);
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(OnlineTimerTest, RemoveIsSavedByPauseResumeAndQuit) {
  Timer::Set(1, 60);
  Timer::Set(2, 60);
  Timer::Set(3, 60);
  Timer::Remove(1);
  EXPECT_FALSE(Timer::Exist(1));
  EXPECT_EQ(Stored().size(), 3u);  // not saved yet
  runtime().SetPaused(true);
  EXPECT_EQ(Stored().size(), 2u);
  Timer::Remove(2);
  runtime().SetPaused(false);
  EXPECT_EQ(Stored().size(), 1u);
  Timer::Remove(3);
  runtime().Shutdown();
  EXPECT_TRUE(Stored().empty());
}

TEST_F(OnlineTimerTest, RemoveTakesEveryTimerWithTheId) {
  Timer::data() = {{4, 10, 1}, {5, 10, 1}, {4, 20, 1}};
  Timer::Remove(4);
  EXPECT_EQ(Timer::data(), (std::vector<Timer::TimeData>{{5, 10, 1}}));
}

TEST_F(OnlineTimerTest, AStartTimeFarOffDoesNotOverflow) {
  Timer::Set(1, 60, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(Timer::GetRemainSeconds(1, 60), std::numeric_limits<int>::min());
  Timer::Set(1, 60, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Timer::GetRemainSeconds(1, 60), std::numeric_limits<int>::max());
}

TEST_F(OnlineTimerTest, UnixTimeZeroIsTheEpochInLocalTime) {
  EXPECT_EQ(Timer::UnixTimeToLocalTime(0).ticks,
            DateTime::kUnixEpochTicks + 12'600 * DateTime::kTicksPerSecond);
  EXPECT_EQ(Timer::UnixTimeToLocalTime(1.5).ticks - Timer::UnixTimeToLocalTime(0).ticks,
            15'000'000);
}

}  // namespace
}  // namespace ss::test

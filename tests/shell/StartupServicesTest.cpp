// The publisher services the start-up sets up, on the shipped scene over the test doubles:
// which ads may open, what the ad events report, the daily-reward reminder, the remote A/B
// values and the first launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <tuple>

#include "advertising/PimAd.h"
#include "config/PimConfig.h"
#include "modes/LoopFixture.h"
#include "platform/base/DeviceClock.h"
#include "platform/core/App.h"
#include "platform/sdk/RecordingAttribution.h"
#include "platform/sdk/RecordingNotificationService.h"
#include "profile/Profile.h"
#include "screens/State_Main.h"
#include "services/LocalNotification.h"
#include "services/OnlineTimer.h"
#include "shell/Game.h"

namespace ss::test {
namespace {

using Type = PimAd::AdPlace::Type;

// Adds two doubles to what LoopTest sets up: a notification service that keeps what was scheduled,
// and a device clock that reads `now`. A test boots the start-up, changes the live configuration
// or raises ad events, and then compares what the doubles recorded.
class StartupServicesTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    // The service takes ownership of the double, so the raw pointer is just a view for reading
    // back the scheduled notifications. It has to be renewed whenever a new double is installed.
    notifications = &NotificationService::Use(std::make_unique<RecordingNotificationService>());
    // The lambda reads `now` at every call, so a test moves the device time by adding to the
    // member.
    DeviceClock::Set([this] { return DeviceClock::Instant(now); });
  }
  // A fresh Runtime on the same folders with fresh doubles, not booted yet.
  void Restart() {
    // The old runtime has to be shut down before a new one starts on the same folders. SetUp()
    // then installs new doubles and renews the pointers to them, and the caller can still change
    // settings before Boot().
    runtime().Shutdown();
    Start(DefaultOptions());
    SetUp();
  }
  RecordingNotificationService* notifications = nullptr;
  // A fixed instant that moves when a test moves it, so remaining timer seconds can be compared
  // exactly.
  std::chrono::sys_seconds now{std::chrono::seconds(1'798'063'200)};
};

TEST_F(StartupServicesTest, RewardedAdsAlwaysOpenAndTheOthersFromTheConfiguredLevel) {
  Boot();
  // With the minimum at 3, level 2 is the last that holds ads back and level 3 the first that lets
  // them open. Banners follow this interstitial setting too, while rewarded ads open on both sides
  // of it.
  PimConfig::AdPlaces().interestitialMinLevel = 3;
  struct Case {
    int level;
    Type type;
    bool opens;
  };
  for (Case c : {Case{2, Type::Rewarded, true}, Case{2, Type::Interstitial, false},
                 Case{2, Type::Banner, false}, Case{3, Type::Rewarded, true},
                 Case{3, Type::Interstitial, true}, Case{3, Type::Banner, true}}) {
    Profile::SetLevel(c.level);
    PimAd::AdPlace place(c.type, "p", 1);
    // The hook can be unset, so the test first makes sure the start-up filled it in and then asks
    // it about the place.
    ASSERT_TRUE(PimAd::OnPreOpen());
    EXPECT_EQ(PimAd::OnPreOpen()(place), c.opens)
        << "level " << c.level << " type " << static_cast<int>(c.type);
  }
}

TEST_F(StartupServicesTest, RequestedAndLoadedZonesAreReportedByTheirKind) {
  // Installed before Boot() so the start-up already finds this double. Both recorders are emptied
  // afterwards, which leaves just the three events raised below to compare.
  auto& attribution = Attribution::Use(std::make_unique<RecordingAttribution>());
  Boot();
  analytics->adEvents.clear();
  attribution.events.clear();
  PimAd::OnRequested().Invoke(PimAd::Rewarded::zone());
  PimAd::OnRequested().Invoke(PimAd::Interstitial::zone());
  PimAd::OnLoaded().Invoke(PimAd::Banner::zone());
  using Seen = std::tuple<AdAction, AdType, std::string>;
  std::vector<Seen> got;
  for (auto& e : analytics->adEvents) got.emplace_back(e.action, e.type, e.placement);
  EXPECT_EQ(got,
            (std::vector<Seen>{
                {AdAction::Request, AdType::RewardedVideo, PimAd::Rewarded::zone().zoneGoogle},
                {AdAction::Request, AdType::Interstitial, PimAd::Interstitial::zone().zoneGoogle},
                {AdAction::Loaded, AdType::Banner, PimAd::Banner::zone().zoneGoogle}}));
  const auto& events = PimConfig::Metrix();
  // Three ad events give two tokens: the loaded banner sends the load token and its unique
  // partner, and the two requests send nothing to attribution.
  EXPECT_EQ(attribution.tokens(), (std::vector<std::string>{events.adLoad, events.adLoadUnique}));
}

TEST_F(StartupServicesTest, OpenedAndClosedAdsAreReportedByTheirPlacesKind) {
  auto& attribution = Attribution::Use(std::make_unique<RecordingAttribution>());
  Boot();
  analytics->adEvents.clear();
  attribution.events.clear();
  PimAd::AdPlace rewarded(Type::Rewarded, "win-claim", 1);
  PimAd::AdPlace banner(Type::Banner, "banner", 1);
  PimAd::OnOpened().Invoke(rewarded);
  PimAd::OnOpened().Invoke(banner);
  // The flag tells whether the reward was earned. Closing with true adds a RewardReceived event to
  // analytics and closing with false adds none, so four calls leave three analytics events.
  PimAd::OnClosed().Invoke(rewarded, true);
  PimAd::OnClosed().Invoke(rewarded, false);
  std::vector<std::pair<AdType, std::string>> got;
  for (auto& e : analytics->adEvents) got.emplace_back(e.type, e.placement);
  EXPECT_EQ(got,
            (std::vector<std::pair<AdType, std::string>>{{AdType::RewardedVideo, "win-claim"},
                                                         {AdType::Banner, "banner"},
                                                         {AdType::RewardedVideo, "win-claim"}}));
  ASSERT_EQ(analytics->adEvents.size(), 3u);
  EXPECT_EQ(analytics->adEvents[2].action, AdAction::RewardReceived);
  const auto& events = PimConfig::Metrix();
  // Attribution hears of both closes whatever the flag was. Each of the four calls sends a token
  // and its unique partner, eight in all, and the banner has a pair of its own for being shown.
  EXPECT_EQ(attribution.tokens(),
            (std::vector<std::string>{events.adShow, events.adShowUnique, events.adBannerShow,
                                      events.adBannerShowUnique, events.adClose,
                                      events.adCloseUnique, events.adClose, events.adCloseUnique}));
}

TEST_F(StartupServicesTest, TheDailyReminderNeedsARealIntervalAndText) {
  Boot();
  auto& daily = PimConfig::DailyReward();
  struct Case {
    int interval;
    const char* notif;
    bool wanted;
  };
  // The rows sit on the edges of both conditions: an interval of 11 seconds passes and 10 does
  // not, and the five characters of "Da|ys" pass while the four of "D|ay" do not.
  for (Case c : {Case{86400, "Daily|Ready", true}, Case{10, "Daily|Ready", false},
                 Case{11, "Da|ys", true}, Case{86400, "D|ay", false}}) {
    daily.interval = c.interval;
    daily.notif = c.notif;
    EXPECT_EQ(Game::WantsDailyReminder(), c.wanted) << c.interval << " " << c.notif;
  }
}

TEST_F(StartupServicesTest, TheReminderIsScheduledOnlyWithMoreThanTenSecondsLeft) {
  Boot();
  auto& daily = PimConfig::DailyReward();
  // The part before the bar becomes the notification's title and the part after it the text.
  daily.notif = "Daily reward|Your gift is ready";
  // Reminders go out on the app's channel, which the scheduler registers before its handlers.
  notifications->RegisterChannel(LocalNotification::Channel());
  for (int left : {10, 11}) {
    // Emptied in each round, so the size checked below counts this round's reminder alone.
    notifications->scheduled.clear();
    Online::Timer::Set(daily.timerId, static_cast<float>(left), 0);
    Game::ScheduleDailyReminder();
    if (left <= 10) {
      EXPECT_TRUE(notifications->scheduled.empty());
    } else {
      ASSERT_EQ(notifications->scheduled.size(), 1u);
      // The fire time is based on the real system clock, not on `now`. A little real time passes
      // between scheduling and this line, so with 11 seconds left the delay is just under 11, and
      // the bounds leave nearly a second for it.
      const auto delay = notifications->scheduled[0].fireTime - std::chrono::system_clock::now();
      EXPECT_GT(delay, std::chrono::seconds(10));
      EXPECT_LE(delay, std::chrono::seconds(11));
      EXPECT_EQ(notifications->scheduled[0].title, "Daily reward");
      EXPECT_EQ(notifications->scheduled[0].largeIcon, "app_icon");
    }
  }
}

TEST_F(StartupServicesTest, RemoteLuckyValuesApplyOnlyWhenTheyMakeSense) {
  Boot();
  // A known start value shows which remote loops are taken: 0 and -2 leave the 3 in place, while 4
  // and 6 replace it.
  PimConfig::ABTest::SetLuckyLevelInterval(3);
  struct Case {
    const char* loop;
    int interval;  // after the values arrive
    int level, lucky;
    const char* remoteLucky;
    int luckyAfter;
  };
  // A remote lucky level is taken when it lies above the player's level: 7 at level 3 replaces 5,
  // and 3 at level 2 replaces 2, but 7 at level 7 and 4 at level 8 change nothing. The two values
  // are judged apart, as the first row refuses the loop and still takes the lucky level.
  for (Case c : {Case{"0", 3, 3, 5, "7", 7}, Case{"-2", 3, 7, 5, "7", 5},
                 Case{"4", 4, 8, 9, "4", 9}, Case{"6", 6, 2, 2, "3", 3},
                 // A level beyond any play is held to the top of the range.
                 Case{"6", 6, 2, 2, "2147483647", Profile::kMaxProgress}}) {
    Profile::SetLevel(c.level);
    Profile::SetLuckyLevel(c.lucky);
    analytics->ServeRemoteConfigs({{"lucky_loop", c.loop}, {"lucky_level", c.remoteLucky}});
    EXPECT_EQ(PimConfig::ABTest::LuckyLevelInterval(), c.interval) << "lucky_loop " << c.loop;
    EXPECT_EQ(Profile::LuckyLevel(), c.luckyAfter) << "level " << c.level;
  }
  EXPECT_TRUE(log_.Contains("Remote lucky_loop 0 is below 1; keeping 3", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("luckyLevel 2147483647 is out of range", LogLevel::Warning));
}

TEST_F(StartupServicesTest, RemoteCrossValuesReplaceTheCurrentOnesAndMissingKeysKeepThem) {
  Boot();
  auto& places = PimConfig::AdPlaces();
  places.crossAds = "12";
  places.crossAdsMinLevel = 4;
  places.crossAdsInterval = 5;
  // The interval is not among the served values, so it has to keep its 5 while the other two
  // change.
  analytics->ServeRemoteConfigs({{"cross", "345"}, {"cross_min", "9"}});
  EXPECT_EQ(places.crossAds, "345");
  EXPECT_EQ(places.crossAdsMinLevel, 9);
  EXPECT_EQ(places.crossAdsInterval, 5);
}

TEST_F(StartupServicesTest, AFirstLaunchStartsTheDailyTimerAtAMinuteAndLaterOnesLeaveIt) {
  Boot();
  const int timer = PimConfig::DailyReward().timerId;
  ASSERT_TRUE(Online::Timer::Exist(timer));
  // The device clock has not moved since the boot, so the full minute is left.
  EXPECT_EQ(Online::Timer::GetRemainSeconds(timer, 1), 60);
  runtime().Shutdown();

  // Twenty seconds pass on the device clock while no runtime is up. The timer must then show 60 -
  // 20 = 40; a second launch that started it again would show 60.
  now += std::chrono::seconds(20);
  Start(DefaultOptions());
  // The new run gets its own doubles before Boot(), and the fixture's pointers are renewed along
  // with them.
  ads = &AdNetwork::Use(std::make_unique<ScriptedAdNetwork>());
  services = &GameServices::Use(std::make_unique<ScriptedGameServices>());
  analytics = &Analytics::Use(std::make_unique<RecordingAnalytics>());
  DeviceClock::Set([this] { return DeviceClock::Instant(now); });
  Boot();
  EXPECT_FALSE(Profile::IsFirstSession());
  EXPECT_EQ(Online::Timer::GetRemainSeconds(timer, 1), 40);
}

TEST_F(StartupServicesTest, TheNetworkStateIsReportedBeforeTheMenuOpens) {
  struct Case {
    NetworkReachability reachability;
    const char* reported;
    const char* notReported;
  };
  bool first = true;
  for (Case c : {Case{NetworkReachability::NotReachable, "internet:offline", "internet:online"},
                 Case{NetworkReachability::ReachableViaCarrierDataNetwork, "internet:online",
                      "internet:offline"},
                 Case{NetworkReachability::ReachableViaLocalAreaNetwork, "internet:online",
                      "internet:offline"}}) {
    SCOPED_TRACE(c.reported);
    // The first case uses the runtime that SetUp() prepared; the later ones need a fresh one that
    // has not booted yet.
    if (!first) Restart();
    first = false;
    // Set before the boot, because the start-up reports the state on its way to the menu.
    runtime().app().SetReachabilityOverride(c.reachability);
    auto count = [this](const std::string& id) {
      auto ids = analytics->designIds();
      return std::count(ids.begin(), ids.end(), id);
    };
    runtime().Boot("Scenes/Start");
    // Starts with the value that fails the check, so the predicate must have seen the report and
    // found no menu at that moment.
    bool menuOpenWhenReported = true;
    ASSERT_TRUE(runtime().RunUntil(
        [&] {
          if (count(c.reported) == 0) return false;
          menuOpenWhenReported = static_cast<bool>(Current<State_Main>());
          return true;
        },
        600));
    EXPECT_FALSE(menuOpenWhenReported);
    ASSERT_TRUE(RunUntilState<State_Main>());
    EXPECT_EQ(count(c.reported), 1);
    EXPECT_EQ(count(c.notReported), 0);
  }
}

// The reminder the start-up hooks into the scheduler goes out with the other reminders when
// the app goes to the background, timed by the daily reward's timer; a configuration without
// a usable reminder at start-up hooks in nothing.
TEST_F(StartupServicesTest, TheInstalledDailyReminderGoesOutWhenTheAppGoesToTheBackground) {
  for (bool usable : {true, false}) {
    SCOPED_TRACE(usable ? "usable at start-up" : "too short at start-up");
    if (!usable) {
      Restart();
      // Changed between Restart() and Boot(), because the start-up decides from the configuration
      // it finds whether to hook the reminder in.
      PimConfig::DailyReward().notif = "D|ay";
    }
    Boot();
    auto& daily = PimConfig::DailyReward();
    ASSERT_EQ(Game::WantsDailyReminder(), usable) << "the start-up saw this configuration";
    // Both rounds have a good text by the time the app is paused. The missing reminder in the
    // second round can thus come only from the hook that was not installed.
    daily.notif = "Daily reward|Your gift is ready";  // a usable text from now on
    Online::Timer::Set(daily.timerId, 3600, 0);
    runtime().SetPaused(true);
    int reminders = 0;
    for (const auto& n : notifications->scheduled) {
      // Other reminders may be scheduled at the same pause, so they are told apart by title.
      if (n.title != "Daily reward") continue;
      ++reminders;
      EXPECT_EQ(n.text, "Your gift is ready");
      EXPECT_EQ(n.largeIcon, "app_icon");
      const auto delay = n.fireTime - std::chrono::system_clock::now();
      // The timer has 3600 seconds left, and ten seconds are allowed for a slow run between the
      // pause and this line.
      EXPECT_GT(delay, std::chrono::seconds(3590));
      EXPECT_LE(delay, std::chrono::seconds(3600));
    }
    EXPECT_EQ(reminders, usable ? 1 : 0);
    runtime().SetPaused(false);
  }
}

}  // namespace
}  // namespace ss::test

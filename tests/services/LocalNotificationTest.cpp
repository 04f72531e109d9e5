#include "services/LocalNotification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/core/LauncherFixture.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/LocalNotificationService.h"
#include "platform/sdk/RecordingNotificationService.h"

namespace ss::test {
namespace {

using std::chrono::system_clock;
using Item = LocalNotification::Item;
using TitleAndText = std::pair<std::string, std::string>;

class LocalNotificationTest : public RuntimeTest {
 protected:
  // A fresh Runtime over the same data folder (a later run of the game) with a recording
  // service, the reminders handed over and the first frame run.
  void Launch(const std::vector<Item>& reminders) {
    // Start comes first because the service and the component are set up on the new Runtime. Each
    // Launch also brings a new recorder, so sent begins empty even when a test launches twice.
    Start(DefaultOptions());
    // The raw pointer is read even after runtime().Shutdown(), so the recorder has to outlive the
    // shutdown.
    service_ = &NotificationService::Use(std::make_unique<RecordingNotificationService>());
    component_ = LocalNotification::Initialize(reminders);
    // The first frame cancels everything once. Running it here keeps that cancel from wiping what
    // a later Pause schedules.
    RunFrames(1);
  }
  void Pause() { runtime().SetPaused(true); }
  void Resume() { runtime().SetPaused(false); }
  RecordingNotificationService& service() { return *service_; }

  // Built from sent rather than scheduled, so the result still holds notifications that a resume
  // has cancelled.
  std::vector<TitleAndText> Sent() const {
    std::vector<TitleAndText> out;
    for (const Notification& n : service_->sent) out.emplace_back(n.title, n.text);
    return out;
  }

  RecordingNotificationService* service_ = nullptr;
  Ref<LocalNotification> component_;
};

// The first reminder has two texts, so its rotation can be seen. The second has one, so its
// counter rises while its text stays the same.
const std::vector<Item> kTwoReminders = {
    {3600, {"Come back|Your racer waits", "Gems|Free gems inside"}},
    {86400, {"Daily|One text only"}},
};

TEST_F(LocalNotificationTest, InitializeMakesOnePersistentObjectAndTheFirstFrameCancelsAll) {
  runtime();
  auto& service = NotificationService::Use(std::make_unique<RecordingNotificationService>());
  Ref<LocalNotification> made = LocalNotification::Initialize(kTwoReminders);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->gameObject().name(), "LocalNotification");
  EXPECT_TRUE(made->gameObject().persistent());
  // Initialize alone cancels nothing; the cancel waits for the frame run below.
  EXPECT_EQ(service.cancelAllCount, 0);
  RunFrames(1);
  EXPECT_EQ(service.cancelAllCount, 1);

  // A second Initialize replaces the reminder list but hands back the component that already
  // exists.
  std::vector<Item> other = {{60, {"a|b"}}};
  EXPECT_EQ(LocalNotification::Initialize(other), made) << "no second component";
  EXPECT_EQ(LocalNotification::items(), other);
  EXPECT_EQ(runtime().scene().FindObjectsOfType<LocalNotification>(true).size(), 1u);
}

TEST_F(LocalNotificationTest, APauseRegistersTheChannelAndSendsEachReminder) {
  Launch(kTwoReminders);
  // The fire time is worked out from the clock somewhere inside Pause, so it can't be compared
  // exactly. Readings on both sides bracket it: before + 3600 s at the earliest, after + 3600 s at
  // the latest.
  auto before = system_clock::now();
  Pause();
  auto after = system_clock::now();

  ASSERT_EQ(service().channels().size(), 1u);
  EXPECT_EQ(service().channels()[0],
            (NotificationChannel{"com.pimgames.springshot", "Springshot", "Generic notifications",
                                 NotificationImportance::High}));
  EXPECT_EQ(Sent(), (std::vector<TitleAndText>{{"Come back", "Your racer waits"},
                                               {"Daily", "One text only"}}));
  const Notification& first = service().sent[0];
  EXPECT_EQ(first.channelId, "com.pimgames.springshot");
  EXPECT_EQ(first.largeIcon, "app_icon");
  EXPECT_GE(first.fireTime, before + std::chrono::seconds(3600));
  EXPECT_LE(first.fireTime, after + std::chrono::seconds(3600));
}

TEST_F(LocalNotificationTest, OneBackgroundTripSchedulesOnce) {
  Launch(kTwoReminders);
  // Two pause messages with no resume between them, then a quit, give three occasions to schedule.
  // Only the first may count, so two reminders leave 2 notifications sent and not 6.
  runtime().scene().BroadcastPause(true);
  runtime().scene().BroadcastPause(true);
  runtime().Shutdown();  // quitting from the background
  EXPECT_EQ(service().sent.size(), 2u);
}

TEST_F(LocalNotificationTest, AResumeCancelsAllAndTheNextTripSchedulesAfresh) {
  Launch(kTwoReminders);
  Pause();
  // Read after the pause, because the first frame has already cancelled once and only the resume's
  // own cancel is to be counted.
  int cancelled = service().cancelAllCount;
  Resume();
  EXPECT_EQ(service().cancelAllCount, cancelled + 1);
  EXPECT_TRUE(service().scheduled.empty());
  // The cleared flag is what lets the next pause schedule again.
  EXPECT_FALSE(component_->localPushScheduled);
  Pause();
  // The resume emptied scheduled, so it holds just the second trip's 2, while sent holds both
  // trips: 2 + 2 = 4.
  EXPECT_EQ(service().scheduled.size(), 2u);
  EXPECT_EQ(service().sent.size(), 4u);
}

TEST_F(LocalNotificationTest, QuittingFromTheForegroundSchedules) {
  Launch(kTwoReminders);
  Pause();
  Resume();
  // The resume withdrew the first trip's notifications, so the shutdown has to schedule them again
  // by itself.
  runtime().Shutdown();
  EXPECT_EQ(service().scheduled.size(), 2u);
  EXPECT_EQ(service().sent.size(), 4u);
}

TEST_F(LocalNotificationTest, TextsRotateAcrossTripsAndRuns) {
  Launch(kTwoReminders);
  std::vector<std::string> firstTitles;
  // The text index is the counter modulo the number of texts. Counters 0, 1 and 2 over two texts
  // give 0, 1 and 0, so the titles are "Come back", "Gems" and "Come back".
  for (int trip = 0; trip < 3; ++trip) {
    Pause();
    // Taken from scheduled before the Resume empties it. The first entry of sent would be the
    // first trip's title every time.
    firstTitles.push_back(service().scheduled.at(0).title);
    Resume();
  }
  EXPECT_EQ(firstTitles, (std::vector<std::string>{"Come back", "Gems", "Come back"}));
  // The stored counter is not wrapped to the number of texts: after three trips it is 3, even for
  // the reminder with a single text.
  EXPECT_EQ(PlayerPrefs::GetInt("LocalNotification.Notif.0.Index", -1), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("LocalNotification.Notif.1.Index", -1), 3);

  Launch(kTwoReminders);  // the next run goes on from there
  Pause();
  // The stored 3 gives 3 mod 2 = 1, the second text, and the counter moves on to 4.
  EXPECT_EQ(service().sent.at(0).title, "Gems");
  EXPECT_EQ(PlayerPrefs::GetInt("LocalNotification.Notif.0.Index", -1), 4);
}

TEST_F(LocalNotificationTest, CountersAreKeptByPositionAndRemindersWithoutTextsAreSkipped) {
  // The reminder at position 0 has no texts, so it sends nothing and writes no counter. The next
  // one still uses key 1, its place in the whole list, so skipping a reminder doesn't shift the
  // keys of those after it.
  Launch({{600, {}}, {600, {"A|a", "B|b"}}});
  Pause();
  EXPECT_EQ(Sent(), (std::vector<TitleAndText>{{"A", "a"}}));
  EXPECT_FALSE(PlayerPrefs::HasKey("LocalNotification.Notif.0.Index"));
  EXPECT_EQ(PlayerPrefs::GetInt("LocalNotification.Notif.1.Index", -1), 1);
}

TEST_F(LocalNotificationTest, TheCounterKeyFollowsTheObjectsName) {
  runtime();
  auto& service = NotificationService::Use(std::make_unique<RecordingNotificationService>());
  Ref<GameObject> object = GameObject::Create("Reminders");
  // Added before Initialize, which then uses this component instead of making its own object, so
  // the key starts with "Reminders".
  object->AddComponent<LocalNotification>();
  LocalNotification::Initialize({{600, {"A|a", "B|b"}}});
  RunFrames(1);
  runtime().SetPaused(true);
  EXPECT_EQ(PlayerPrefs::GetInt("Reminders.Notif.0.Index", -1), 1);
  EXPECT_EQ(service.sent.size(), 1u);
}

TEST_F(LocalNotificationTest, ADamagedCounterIsLoggedAndCountsFromZero) {
  Launch({{600, {"A|a", "B|b"}}});
  // Written after Launch and still noticed, because the counter is read when scheduling happens.
  // -7 is treated as 0, so "A" is sent and 1 is stored.
  PlayerPrefs::SetInt("LocalNotification.Notif.0.Index", -7);
  Pause();
  EXPECT_EQ(Sent(), (std::vector<TitleAndText>{{"A", "a"}}));
  EXPECT_EQ(PlayerPrefs::GetInt("LocalNotification.Notif.0.Index", -1), 1);
  EXPECT_TRUE(log_.Contains("counter LocalNotification.Notif.0.Index held -7", LogLevel::Warning));
}

TEST_F(LocalNotificationTest, TheTextFormSendsTitleAndMessageOnlyWhenBothAreThere) {
  Launch({});
  // No pause happens in this test, and the pause is what registers the channel on the usual path,
  // so it is done by hand.
  service().RegisterChannel(LocalNotification::Channel());
  struct Case {
    std::string text;
    std::vector<TitleAndText> sent;
  };
  // The string is split at each separator and only the first two parts count; both must be
  // non-empty. "Title||Message" has an empty second part, so nothing is sent, and the third part
  // does not stand in for it.
  const Case cases[] = {
      {"Title|Message", {{"Title", "Message"}}},
      {"Title|Message|ignored|too", {{"Title", "Message"}}},
      {"Title|", {}},
      {"|Message", {}},
      {"Title||Message", {}},
      {"|", {}},
      {"No separator", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    service().sent.clear();
    LocalNotification::SendNotification(60, c.text);
    EXPECT_EQ(Sent(), c.sent) << c.text;
  }
  LocalNotification::SendNotification(60, "T|M", "other_icon");
  EXPECT_EQ(service().sent.back().largeIcon, "other_icon");
}

TEST_F(LocalNotificationTest, DelaysBelowFiveSecondsSendNothing) {
  Launch({});
  service().RegisterChannel(LocalNotification::Channel());
  // 4 is the largest delay that is refused and 5, used below, the smallest that is accepted.
  for (int delay : {-100, 0, 4}) LocalNotification::SendNotification(delay, "T", "M", "app_icon");
  EXPECT_TRUE(service().sent.empty());
  auto before = system_clock::now();
  LocalNotification::SendNotification(5, "T", "M", "app_icon");
  ASSERT_EQ(service().sent.size(), 1u);
  EXPECT_GE(service().sent[0].fireTime, before + std::chrono::seconds(5));
  EXPECT_LE(service().sent[0].fireTime, system_clock::now() + std::chrono::seconds(5));
}

TEST_F(LocalNotificationTest, HandlersRunAfterTheRemindersEachTimeTheyAreScheduled) {
  Launch({{600, {"A|a"}}});
  int runs = 0;
  LocalNotification::AddOnScheduleNotification([&] {
    ++runs;
    // The handler sends through the same static call as other code, so its notification lands in
    // sent behind the reminder's.
    LocalNotification::SendNotification(120, "Daily reward|Ready to claim");
  });
  Pause();
  EXPECT_EQ(Sent(), (std::vector<TitleAndText>{{"A", "a"}, {"Daily reward", "Ready to claim"}}));
  Resume();
  Pause();
  EXPECT_EQ(runs, 2);
}

TEST_F(LocalNotificationTest, AFailingHandlerEndsTheSchedulingWithoutReachingTheEngine) {
  Launch({{600, {"A|a"}}});
  std::vector<std::string> ran;
  // The returned number is the only handle for taking a handler out again. An empty handler is
  // refused with 0.
  int removable = LocalNotification::AddOnScheduleNotification([&] { ran.push_back("removed"); });
  LocalNotification::AddOnScheduleNotification([&] { ran.push_back("first"); });
  LocalNotification::AddOnScheduleNotification([&]() -> void {
    ran.push_back("failing");
    throw std::runtime_error("no timer");
  });
  LocalNotification::AddOnScheduleNotification([&] { ran.push_back("after"); });
  LocalNotification::RemoveOnScheduleNotification(removable);
  EXPECT_EQ(LocalNotification::AddOnScheduleNotification({}), 0);

  // The exception is caught and logged during scheduling, so "after" never runs. The reminder was
  // sent before the handlers started and stays sent.
  EXPECT_NO_THROW(Pause());
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "failing"}));
  EXPECT_TRUE(log_.Contains("a scheduling handler failed: no timer", LogLevel::Warning));
  EXPECT_EQ(service().sent.size(), 1u);
}

TEST_F(LocalNotificationTest, AHandlerMayRemoveItselfWhileHandlersRun) {
  Launch({});
  int runs = 0;
  int id = 0;
  // id is captured by reference because the handler is built before its number is known; a copy
  // would still hold 0.
  id = LocalNotification::AddOnScheduleNotification([&] {
    ++runs;
    LocalNotification::RemoveOnScheduleNotification(id);
  });
  Pause();
  Resume();
  Pause();
  EXPECT_EQ(runs, 1);
}

TEST_F(LocalNotificationTest, TestNotifShowsAVisibleNotificationEvenOnAFreshInstall) {
  runtime();
  auto& service = NotificationService::Use(std::make_unique<RecordingNotificationService>());
  // Neither Initialize, a pause nor RegisterChannel comes first, so TestNotif must manage without
  // them.
  LocalNotification::TestNotif(10);
  ASSERT_EQ(service.sent.size(), 1u);
  EXPECT_EQ(service.sent[0].title, "Springshot");
  EXPECT_EQ(service.sent[0].text, "This is a test!");
  EXPECT_EQ(service.sent[0].largeIcon, "app_icon");
  EXPECT_EQ(service.sent[0].channelId, "com.pimgames.springshot");
  // Three seconds is under the five-second minimum, so the count stays at 1.
  LocalNotification::TestNotif(3);
  EXPECT_EQ(service.sent.size(), 1u) << "too soon to be seen";
  EXPECT_EQ(LocalNotification::kTestNotifCommand.space, "game");
  EXPECT_EQ(LocalNotification::kTestNotifCommand.name, "notif");
}

TEST_F(LocalNotificationTest, OnTheDesktopTheScheduleGoesToTheFileAndIsWithdrawnOnResume) {
  // No recorder is installed here, so the desktop's own service writes the schedule to a file in
  // the data folder.
  runtime();
  LocalNotification::Initialize(kTwoReminders);
  RunFrames(1);
  Pause();
  auto file = std::filesystem::path(runtime().app().dataPath()) / LocalNotificationService::kFile;
  auto written = nlohmann::json::parse(ReadFile(file));
  ASSERT_EQ(written["notifications"].size(), 2u);
  EXPECT_EQ(written["notifications"][0]["title"], "Come back");
  EXPECT_EQ(written["channels"][0]["description"], "Generic notifications");
  Resume();
  // The resume leaves a file that still parses, with an empty list, rather than deleting it.
  EXPECT_TRUE(nlohmann::json::parse(ReadFile(file))["notifications"].empty());
}

}  // namespace
}  // namespace ss::test

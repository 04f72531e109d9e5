/*
 * Exercises the local notification schedule: channels and entries go in through a service, are
 * kept in a JSON file and are read back by the next service made over the same folder. The tests
 * replace the clock with a field they move by hand, so due times are exact and nothing has to
 * wait. Damaged files, UTC text conversion and the NotificationService slot are covered as well. A
 * channel must be registered before anything is sent on it.
 */
#include "platform/sdk/LocalNotificationService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/core/LauncherFixture.h"
#include "platform/sdk/RecordingNotificationService.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using std::chrono::system_clock;
using namespace std::chrono_literals;

const NotificationChannel kChannel{"com.pimgames.springshot", "Springshot", "Generic notifications",
                                   NotificationImportance::High};

class LocalNotificationServiceTest : public RuntimeTest {
 protected:
  fs::path folder() { return dir_.path() / "notif"; }
  fs::path file() { return folder() / LocalNotificationService::kFile; }
  LocalNotificationService Make() {
    // The lambda reads now_ at each call, so changing the field moves the clock of services
    // already made. It holds a pointer to the fixture, which must outlive them.
    return LocalNotificationService(folder().string(), [this] { return now_; });
  }
  // Entries differ only in time and title unless a test builds its own, and they use the id of
  // kChannel, which the test has to register first.
  Notification At(system_clock::time_point fireTime, std::string title = "Gems") {
    return {kChannel.id, std::move(title), "Your reward is ready", fireTime, "app_icon"};
  }
  Json FileJson() { return Json::parse(ReadFile(file())); }

  // The fixed start makes expected texts predictable: 90 seconds later is 22:01:30Z and 3600
  // seconds later is 23:00:00Z on the same day.
  system_clock::time_point now_ = *LocalNotificationService::ParseUtc("2026-12-22T22:00:00Z");
};

TEST_F(LocalNotificationServiceTest, TheScheduleIsLoggedAndSurvivesARestart) {
  {
    // The inner scope destroys this service before another one is made, so whatever the second one
    // knows must have come from the file.
    LocalNotificationService service = Make();
    service.RegisterChannel(kChannel);
    EXPECT_EQ(service.Send(At(now_ + 90s)), 1);
    EXPECT_EQ(service.Send(At(now_ + 3600s, "Spin")), 2);
  }
  EXPECT_TRUE(
      log_.Contains("#1 scheduled for 2026-12-22T22:01:30Z: \"Gems\" \"Your reward is ready\""));
  Json written = FileJson();
  EXPECT_EQ(written["notifications"][1]["fireTime"], "2026-12-22T23:00:00Z");
  EXPECT_EQ(written["notifications"][1]["largeIcon"], "app_icon");

  LocalNotificationService again = Make();
  ASSERT_EQ(again.entries().size(), 2u);
  EXPECT_EQ(again.entries()[1].title, "Spin");
  ASSERT_NE(again.FindChannel(kChannel.id), nullptr);
  EXPECT_EQ(*again.FindChannel(kChannel.id), kChannel);
  // Ids go on from where the last run stopped.
  EXPECT_EQ(again.Send(At(now_ + 60s)), 3);
}

TEST_F(LocalNotificationServiceTest, ANotificationOnAnUnknownChannelIsRefused) {
  LocalNotificationService service = Make();
  // Accepted notifications get ids from 1 upwards, which leaves 0 free to mean refused.
  EXPECT_EQ(service.Send(At(now_ + 60s)), 0);
  EXPECT_TRUE(
      log_.Contains("channel \"com.pimgames.springshot\" is not registered", LogLevel::Warning));
  EXPECT_TRUE(service.entries().empty());
}

TEST_F(LocalNotificationServiceTest, RegisteringAgainTakesNewTextsButKeepsTheImportance) {
  RecordingNotificationService service;
  service.RegisterChannel(kChannel);
  // The same id updates the existing channel instead of adding another. Name and description
  // change, but the importance stays High although Low is asked for.
  service.RegisterChannel({kChannel.id, "Renamed", "Other", NotificationImportance::Low});
  ASSERT_EQ(service.channels().size(), 1u);
  EXPECT_EQ(service.channels()[0].name, "Renamed");
  EXPECT_EQ(service.channels()[0].description, "Other");
  EXPECT_EQ(service.channels()[0].importance, NotificationImportance::High);
}

TEST_F(LocalNotificationServiceTest, DueNotificationsAreShownOnceWhileTheGameRuns) {
  runtime();
  // The slot takes ownership, and from here the Runtime's frames advance the service.
  auto& service = NotificationService::Use(std::make_unique<LocalNotificationService>(Make()));
  service.RegisterChannel(kChannel);
  service.Send(At(now_ + 10s));
  service.Send(At(now_ + 20s, "Later"));

  // The clock has not moved, so the earlier entry is still 10 seconds away however many frames
  // run.
  RunFrames(3);
  EXPECT_FALSE(log_.Contains("shown"));
  // Fifteen seconds passes the first entry's 10 and falls short of the second's 20, so exactly one
  // is due.
  now_ += 15s;
  RunFrames(61);  // more than a second of real time: one check
  EXPECT_EQ(log_.Count("#1 shown: \"Gems\" \"Your reward is ready\""), 1);
  EXPECT_FALSE(log_.Contains("#2 shown"));
  Json written = FileJson();
  EXPECT_TRUE(written["notifications"][0]["shown"]);
  EXPECT_FALSE(written["notifications"][1]["shown"]);

  // These frames leave room for further checks while the first entry is still due; its shown flag
  // must keep it from being logged again.
  RunFrames(121);
  EXPECT_EQ(log_.Count("#1 shown"), 1) << "shown once only";
}

TEST_F(LocalNotificationServiceTest, CancelAllWithdrawsScheduledAndShown) {
  LocalNotificationService service = Make();
  service.RegisterChannel(kChannel);
  // One entry is already past its time and the other is 100 seconds ahead, so CancelAll meets both
  // kinds.
  service.Send(At(now_ - 1s));
  service.Send(At(now_ + 100s));
  service.Advance(0);
  service.CancelAll();
  EXPECT_TRUE(service.entries().empty());
  EXPECT_TRUE(FileJson()["notifications"].empty());
  // A newly made service reads the file, which proves the removal was saved and not just done in
  // memory.
  EXPECT_TRUE(Make().entries().empty());
  EXPECT_NE(Make().FindChannel(kChannel.id), nullptr) << "channels stay registered";
}

TEST_F(LocalNotificationServiceTest, ADamagedFileIsLoggedAndAFreshScheduleStarts) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"not JSON", "{\"nextId\": 3, \"notifi"},
      {"not an object", "[1, 2, 3]"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so a damaged copy set aside by the case before cannot
    // satisfy the check below.
    fs::remove_all(folder());
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary) << c.content;
    // A capture of its own for each case keeps an earlier case's message from counting.
    LogCapture log;
    LocalNotificationService service = Make();
    EXPECT_TRUE(service.entries().empty());
    EXPECT_TRUE(log.Contains("a fresh schedule starts", LogLevel::Error));
    // The unreadable content is kept byte for byte under another name, so nothing is lost when the
    // fresh schedule is written.
    EXPECT_EQ(ReadFile(folder() / LocalNotificationService::kDamagedFile), c.content);
    service.RegisterChannel(kChannel);
    // Ids restart at 1, even for the cut-off text that began with a nextId of 3.
    EXPECT_EQ(service.Send(At(now_ + 60s)), 1);
    EXPECT_EQ(Make().entries().size(), 1u) << "the fresh schedule is kept";
  }
}

TEST_F(LocalNotificationServiceTest, AFolderInPlaceOfTheFileIsSetAsideAndAFreshScheduleStarts) {
  // A folder with something inside is harder to replace than a file: it cannot be read as text,
  // and it must be moved aside with its content intact.
  fs::create_directories(file() / "inside");
  LocalNotificationService service = Make();
  EXPECT_TRUE(service.entries().empty());
  EXPECT_TRUE(log_.Contains("could not be read", LogLevel::Error));
  EXPECT_TRUE(fs::is_directory(folder() / LocalNotificationService::kDamagedFile / "inside"));
  service.RegisterChannel(kChannel);
  EXPECT_EQ(service.Send(At(now_ + 60s)), 1);
  EXPECT_EQ(Make().entries().size(), 1u);
}

TEST_F(LocalNotificationServiceTest, AnEntryWithoutAValidTimeIsDroppedAndTheRestKept) {
  fs::create_directories(folder());
  // The file as a whole is valid JSON; only entry 4 has a time that does not parse, so it alone is
  // dropped and entry 5 stays.
  std::ofstream(file()) << R"({"nextId": 9, "notifications": [
      {"id": 4, "channel": "c", "title": "a", "fireTime": "tomorrow"},
      {"id": 5, "channel": "c", "title": "b", "fireTime": "2026-12-23T08:00:00Z"}]})";
  LocalNotificationService service = Make();
  ASSERT_EQ(service.entries().size(), 1u);
  EXPECT_EQ(service.entries()[0].title, "b");
  EXPECT_TRUE(log_.Contains("#4 has no valid fire time", LogLevel::Warning));
}

TEST(LocalNotificationServiceTimes, UtcTextsRoundTripAndOthersAreRefused) {
  // A leap day at its last second tests the calendar, and the extra millisecond below then has to
  // carry through seconds, hours, day and month.
  auto time = LocalNotificationService::ParseUtc("2024-02-29T23:59:59Z");
  ASSERT_TRUE(time);
  EXPECT_EQ(LocalNotificationService::FormatUtc(*time), "2024-02-29T23:59:59Z");
  EXPECT_EQ(LocalNotificationService::FormatUtc(*time + 1ms), "2024-03-01T00:00:00Z")
      << "rounded up, never early";
  // The clock ends in April 2262; later times (and those before 1678) are not times either.
  EXPECT_TRUE(LocalNotificationService::ParseUtc("2262-01-01T00:00:00Z"));
  // Refused in turn are a leap day in a common year, a missing Z, a space in place of the T, text
  // after the Z, an empty text, a thirteenth month and three years outside the clock's range.
  for (const char* text : {"2025-02-29T10:00:00Z", "2025-01-31T10:00:00", "2025-01-31 10:00:00Z",
                           "2025-01-31T10:00:00Z trailing", "", "2025-13-01T00:00:00Z",
                           "2263-01-01T00:00:00Z", "9999-12-31T23:59:59Z", "1600-01-01T00:00:00Z"})
    EXPECT_FALSE(LocalNotificationService::ParseUtc(text)) << text;
}

TEST_F(LocalNotificationServiceTest, TheSlotMakesTheLocalServiceInTheDataFolder) {
  runtime();
  // Nothing exists until Get is called, which then builds the local service with its file directly
  // in the app's data folder.
  EXPECT_EQ(NotificationService::Find(), nullptr);
  auto* local = dynamic_cast<LocalNotificationService*>(&NotificationService::Get());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->path().parent_path(), runtime().app().dataPath());
  auto& recording = NotificationService::Use(std::make_unique<RecordingNotificationService>());
  EXPECT_EQ(&NotificationService::Get(), &recording);
}

}  // namespace
}  // namespace ss::test

#include <gtest/gtest.h>

#include <filesystem>

#include "ProfileFixture.h"
#include "platform/core/Json.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/ScriptedGameServices.h"
#include "profile/PimGooglePlayServiceHelper.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using Helper = PimGooglePlayServiceHelper;
using Status = SavedGameRequestStatus;

class CloudSaveTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    services = &GameServices::Use(std::make_unique<ScriptedGameServices>());
  }

  // Signs in (with the script's answer) and runs the frame that brings the answer.
  std::optional<bool> SignIn() {
    std::optional<bool> result;
    Helper::Initialize([&](bool ok) { result = ok; });
    RunFrames(1);
    return result;
  }
  // Loads from the cloud, letting frames run until every answer came; how often the next
  // task ran.
  int LoadFromCloud() {
    int ran = 0;
    Profile::LoadFromGoogle([&] { ++ran; });
    RunFrames(4);
    return ran;
  }

  ScriptedGameServices* services = nullptr;
};

TEST_F(CloudSaveTest, BeforeTheSignInAnswersTheLoadOnlyRunsTheNextTask) {
  int ran = 0;
  Profile::LoadFromGoogle([&] { ++ran; });
  EXPECT_EQ(ran, 0);  // a millisecond later, not at once
  RunFrames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(services->calls.empty());
}

TEST_F(CloudSaveTest, ASignedOutPlayerGoesOnWithTheLocalProfile) {
  services->signInStatus = SignInStatus::Canceled;
  EXPECT_EQ(SignIn(), false);
  EXPECT_TRUE(Helper::PlayServiceLoaded());
  EXPECT_TRUE(log_.Contains("Authenticated to google -> status: Canceled"));
  EXPECT_EQ(services->calls, (std::vector<std::string>{"Activate", "Authenticate"}));
  EXPECT_TRUE(services->config.savedGames);
  EXPECT_TRUE(services->config.debugLog);
  EXPECT_EQ(services->interactivity, SignInInteractivity::CanPromptOnce);

  Profile::SetLevel(5);
  EXPECT_EQ(LoadFromCloud(), 1);
  Profile::SaveToGoogle();
  RunFrames(2);
  EXPECT_EQ(services->calls.size(), 2u);  // no read, no save
  EXPECT_EQ(Profile::Level(), 5);
  EXPECT_TRUE(
      log_.Contains("Loading profile data from google -> Social.localUser.authenticated: False"));
  EXPECT_TRUE(
      log_.Contains("Saving profile data to google > Social.localUser.authenticated: False"));
}

TEST_F(CloudSaveTest, ASaveBeforeTheSignInAnswersDoesNothing) {
  Profile::SaveToGoogle();
  RunFrames(2);
  EXPECT_TRUE(services->calls.empty());
}

TEST_F(CloudSaveTest, ASavedRecordLoadsBackEqual) {
  ASSERT_EQ(SignIn(), true);
  Profile::StartFirstSession();
  Profile::SetLevel(7);
  Profile::EarnGems(25, "win", "level");  // beside the preset's 50
  Pim::Profile::Data saved = Profile::data();
  Profile::SaveToGoogle();
  RunFrames(3);
  ASSERT_EQ(services->commits.size(), 1u);
  const auto& commit = services->commits[0];
  EXPECT_EQ(commit.filename, "Profile.Data");
  EXPECT_EQ(commit.update.description, "");
  EXPECT_EQ(commit.update.playedTimeMs, 0);
  std::string text(commit.data.begin(), commit.data.end());
  EXPECT_EQ(text, "{\"obj\":" + ToJson(saved) + "}");
  EXPECT_TRUE(
      log_.Contains("Saving profile data to google > SavedGameRequestStatus.Success: Success"));
  EXPECT_TRUE(log_.Contains("Profile saved to play service!"));

  Profile::SetData(Pim::Profile::Data{});
  EXPECT_EQ(LoadFromCloud(), 1);
  EXPECT_EQ(ToJson(Profile::data()), ToJson(saved));
  EXPECT_EQ(services->source, DataSource::ReadCacheOrNetwork);
  EXPECT_TRUE(
      log_.Contains("Profile.Loaded data from google -> Session:1 Level:7 Score:0 Gems:75"));
  EXPECT_TRUE(log_.Contains("Loading profile data from google -> Json: {\"obj\":{\"sessions\":"));
}

TEST_F(CloudSaveTest, TheCloudRecordKeepsTheSessionsCountedSoFar) {
  struct Case {
    int local, cloud, after;
  } cases[] = {{2, 1, 2}, {5, 4, 5}, {1, 10, 10}, {3, 3, 3}};
  ASSERT_EQ(SignIn(), true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local);
    Pim::Profile::Data cloud;
    cloud.sessions = c.cloud;
    cloud.level = 8;
    services->records["Profile.Data"] = ScriptedGameServices::Bytes(Helper::ToCloudText(cloud));
    Profile::SetSessions(c.local);
    Profile::SetLevel(2);
    EXPECT_EQ(LoadFromCloud(), 1);
    EXPECT_EQ(Profile::Sessions(), c.after);
    EXPECT_EQ(Profile::Level(), 8);
  }
}

// A kill after the local save and before the cloud save leaves the cloud a step behind.
TEST_F(CloudSaveTest, AnOlderCloudCopyNeverReplacesNewerLocalProgress) {
  ASSERT_EQ(SignIn(), true);
  Pim::Profile::Data cloud;
  cloud.level = 1;
  cloud.gems = 50;
  cloud.sessions = 3;
  services->records["Profile.Data"] = ScriptedGameServices::Bytes(Helper::ToCloudText(cloud));
  Profile::SetLevel(7);
  Profile::EarnGems(500, "win", "level");
  Profile::SetSessions(4);
  EXPECT_EQ(LoadFromCloud(), 1);
  EXPECT_EQ(Profile::Level(), 7);
  EXPECT_EQ(Profile::Gems(), 500);
  EXPECT_TRUE(log_.Contains("is ahead of the cloud copy (level 1); it is kept and saved"));
  // The cloud catches up with the local record.
  ASSERT_EQ(services->commits.size(), 1u);
  auto saved = Helper::FromCloudText(
      std::string(services->commits[0].data.begin(), services->commits[0].data.end()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level.Value(), 7);
  EXPECT_EQ(saved->gems.Value(), 500);
}

TEST_F(CloudSaveTest, TheRecordFurtherAlongWinsByLevelThenChallengeThenSessions) {
  struct Case {
    const char* what;
    int localLevel, localChallenge, localSessions;
    int cloudLevel, cloudChallenge, cloudSessions;
    bool cloudWins;
  } cases[] = {
      {"cloud level higher (a second device)", 3, 9, 9, 4, 0, 1, true},
      {"local level higher", 4, 0, 1, 3, 9, 9, false},
      {"same level, cloud challenge higher", 5, 1, 9, 5, 2, 1, true},
      {"same level, local challenge higher", 5, 2, 1, 5, 1, 9, false},
      {"same level and challenge, cloud sessions higher", 5, 2, 3, 5, 2, 8, true},
      {"same level and challenge, local sessions higher", 5, 2, 8, 5, 2, 3, false},
      {"one start since the cloud save", 5, 2, 4, 5, 2, 3, true},
      {"a saved start the cloud missed", 5, 2, 5, 5, 2, 3, false},
      {"equal records", 5, 2, 3, 5, 2, 3, true},
  };
  ASSERT_EQ(SignIn(), true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pim::Profile::Data cloud;
    cloud.level = c.cloudLevel;
    cloud.challenge = c.cloudChallenge;
    cloud.sessions = c.cloudSessions;
    cloud.gems = 111;  // tells which record is live afterwards
    services->records["Profile.Data"] = ScriptedGameServices::Bytes(Helper::ToCloudText(cloud));
    Pim::Profile::Data local;
    local.level = c.localLevel;
    local.challenge = c.localChallenge;
    local.sessions = c.localSessions;
    local.gems = 222;
    Profile::SetData(std::move(local));
    services->commits.clear();
    EXPECT_EQ(LoadFromCloud(), 1);
    EXPECT_EQ(Profile::Gems(), c.cloudWins ? 111 : 222);
    EXPECT_EQ(Profile::Level(), c.cloudWins ? c.cloudLevel : c.localLevel);
    EXPECT_EQ(services->commits.size(), c.cloudWins ? 0u : 1u);
  }
}

TEST_F(CloudSaveTest, TheCommitWritesTheRecordAsItIsWhenTheSavedGameOpens) {
  ASSERT_EQ(SignIn(), true);
  services->holdAnswers = true;
  Profile::SetLevel(3);
  Profile::SaveToGoogle();
  Profile::SetLevel(9);  // between the request and the open's answer
  ASSERT_TRUE(services->DeliverNext());
  ASSERT_EQ(services->commits.size(), 1u);
  auto record = Helper::FromCloudText(
      std::string(services->commits[0].data.begin(), services->commits[0].data.end()));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->level.Value(), 9);
}

TEST_F(CloudSaveTest, NonAsciiTextGoesToTheCloudAsAsciiEscapes) {
  Profile::data().items.push_back({"Ball\xc3\xa9", 1});
  std::string text = Helper::ToCloudText(Profile::data());
  EXPECT_NE(text.find("Ball\\u00e9"), std::string::npos);
  for (char c : text) EXPECT_GE(static_cast<signed char>(c), 0);
  auto back = Helper::FromCloudText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->items[0].sku, "Ball\xc3\xa9");
}

TEST_F(CloudSaveTest, WithoutAUsableCloudRecordTheLocalProfileStays) {
  struct Case {
    const char* what;
    std::optional<std::string> record;  // none: no saved game yet
    Status open = Status::Success;
    Status read = Status::Success;
  } cases[] = {
      {"no record", std::nullopt},
      {"empty record", ""},
      {"open fails", "{\"obj\":{}}", Status::TimeoutError},
      {"read fails", "{\"obj\":{}}", Status::Success, Status::InternalError},
      {"not JSON", "{\"obj\":{\"level\":"},
      {"not an object", "[1,2]"},
      {"no obj", "{\"level\":{\"k\":1,\"v\":1,\"c\":1}}"},
      {"obj not a record", "{\"obj\":17}"},
  };
  ASSERT_EQ(SignIn(), true);
  Profile::SetLevel(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services->records.clear();
    if (c.record) services->records["Profile.Data"] = ScriptedGameServices::Bytes(*c.record);
    services->openStatus = c.open;
    services->readStatus = c.read;
    EXPECT_EQ(LoadFromCloud(), 1);
    EXPECT_EQ(Profile::Level(), 4);
  }
  EXPECT_EQ(log_.Count("does not hold a profile record; the local profile is kept"), 4);
  EXPECT_TRUE(log_.Contains(
      "Loading profile data from google -> SavedGameRequestStatus.Success: TimeoutError"));
  EXPECT_FALSE(log_.Contains("Profile.Loaded data from google"));
}

TEST_F(CloudSaveTest, ASavedGameTooLargeOrNestedTooDeepIsRefusedAndStartUpGoesOn) {
  Pim::Profile::Data cloud = Profile::data();
  cloud.level = 9;
  std::string record = Helper::ToCloudText(cloud);
  // Valid JSON all the same: an unknown member pads it past the limit.
  std::string padded = record.substr(0, record.size() - 1) + R"(,"pad":")" +
                       std::string(Helper::kMaxCloudRecordBytes, 'p') + "\"}";
  std::string deep = "{\"obj\":";
  for (int i = 0; i < 60000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(60000, '}') + "}";
  ASSERT_EQ(SignIn(), true);
  Profile::SetLevel(4);
  for (const std::string* text : {&padded, &deep}) {
    services->records["Profile.Data"] = ScriptedGameServices::Bytes(*text);
    EXPECT_EQ(LoadFromCloud(), 1);
    EXPECT_EQ(Profile::Level(), 4);
  }
  EXPECT_TRUE(log_.Contains(std::to_string(padded.size()) + " bytes, over the limit of " +
                                std::to_string(Helper::kMaxCloudRecordBytes),
                            LogLevel::Warning));
  EXPECT_FALSE(log_.Contains("ppppppppppppppppppppppppppppppppppppppppp")) << "copied into the log";
  EXPECT_TRUE(log_.Contains("Cloud profile " + json_io::TooDeepText(), LogLevel::Warning));
  // Within the limits the same record loads.
  services->records["Profile.Data"] = ScriptedGameServices::Bytes(record);
  EXPECT_EQ(LoadFromCloud(), 1);
  EXPECT_EQ(Profile::Level(), 9);
}

TEST_F(CloudSaveTest, AFailedCommitIsOnlyLogged) {
  ASSERT_EQ(SignIn(), true);
  services->commitStatus = Status::InternalError;
  Profile::SaveToGoogle();
  RunFrames(3);
  EXPECT_TRUE(services->commits.empty());
  EXPECT_TRUE(log_.Contains("Profile saved to play service!"));
  services->openStatus = Status::AuthenticationError;
  Profile::SaveToGoogle();
  RunFrames(3);
  EXPECT_EQ(std::count(services->calls.begin(), services->calls.end(), "Commit Profile.Data"), 1);
}

// Two devices of one player over the machine's shared saved-games folder.
class LocalCloudSaveTest : public ProfileTest {
 protected:
  void OnDevice(const std::string& name) {
    RuntimeOptions options = DefaultOptions();
    options.dataDir = (dir_.path() / name).string();
    Start(options);
    DeviceClock::Set([] { return DeviceClock::Instant(std::chrono::sys_seconds(kNow)); });
    Analytics::Use(std::make_unique<RecordingAnalytics>());
    GameServices::Use(std::make_unique<LocalGameServices>(
        LocalGameServices::Settings{(dir_.path() / "shared").string(), "alice"}));
    Profile::OnRuntimeInitialized();
    Helper::Initialize({});
    RunFrames(1);
  }
};

TEST_F(LocalCloudSaveTest, AnotherDeviceLoadsTheSavedProfile) {
  OnDevice("phone");
  Profile::StartFirstSession();
  Profile::SetLevel(11);
  Profile::EarnGems(70, "win", "level");
  std::string saved = ToJson(Profile::data());
  Profile::SaveToGoogle();
  runtime().Shutdown();  // a save asked for at quit reaches the folder before the app ends

  OnDevice("tablet");
  ASSERT_TRUE(Profile::IsFirstSession());
  int ran = 0;
  Profile::LoadFromGoogle([&] { ++ran; });
  RunFrames(3);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ToJson(Profile::data()), saved);
  EXPECT_EQ(Profile::Level(), 11);
}

// A saved game of 400 MB on the shared folder: the load hands back nothing at once, and the
// start-up goes on with the local profile.
TEST_F(LocalCloudSaveTest, AHugeSavedGameOnTheFolderLeavesTheLocalProfile) {
  OnDevice("phone");
  Profile::SetLevel(6);
  Profile::SaveToGoogle();
  RunFrames(3);
  const fs::path file =
      (dir_.path() / "shared") / "alice" /
      (LocalGameServices::FileName("Profile.Data") + LocalGameServices::kExtension);
  ASSERT_TRUE(fs::is_regular_file(file));
  fs::resize_file(file, 400ull << 20);
  Profile::SetLevel(7);
  int ran = 0;
  Profile::LoadFromGoogle([&] { ++ran; });
  RunFrames(3);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Profile::Level(), 7);
  EXPECT_FALSE(log_.Contains("Loading profile data from google -> Json:"));
}

}  // namespace
}  // namespace ss::test

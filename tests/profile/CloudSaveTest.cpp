/*
 * Checks how the player's profile travels to and from the cloud saved game "Profile.Data" and what
 * the merge leaves in the live record, in the local file and in the cloud. The usual path is to
 * sign in, place a record in the service, change the local profile, ask for a load or a save and
 * then run frames, because the answers arrive as frames run. Most tests use a scripted service
 * whose statuses, records and recorded calls are reached through the fixture; the last two
 * simulate devices that share a folder. A load must run its next task exactly once whatever the
 * cloud answers, since start-up waits on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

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

// The scripted service goes in after the base class has launched the game, and no test is signed
// in until it calls SignIn itself.
class CloudSaveTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // Use takes over the double, so the pointer kept here is only borrowed; a test that installs
    // another double has to set it again.
    services = &GameServices::Use(std::make_unique<ScriptedGameServices>());
  }

  // Signs in (with the script's answer) and runs the frame that brings the answer.
  std::optional<bool> SignIn() {
    // Empty until an answer comes, so comparing the result with false fails both for a successful
    // sign-in and for an answer that never arrived.
    std::optional<bool> result;
    Helper::Initialize([&](bool ok) { result = ok; });
    RunFrames(1);
    return result;
  }
  // Loads from the cloud, letting frames run until every answer came; how often the next
  // task ran.
  int LoadFromCloud() {
    // Counts instead of setting a flag, so a next task that ran twice is caught too.
    int ran = 0;
    Profile::LoadFromGoogle([&] { ++ran; });
    // Four frames cover the open, the read and the write-back that a merge may start; tests look
    // at the commits straight after this returns.
    RunFrames(4);
    return ran;
  }

  ScriptedGameServices* services = nullptr;
};

// No sign-in was started here, so the load must neither wait for one nor touch the service.
TEST_F(CloudSaveTest, BeforeTheSignInAnswersTheLoadOnlyRunsTheNextTask) {
  int ran = 0;
  Profile::LoadFromGoogle([&] { ++ran; });
  EXPECT_EQ(ran, 0);  // a millisecond later, not at once
  RunFrames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(services->calls.empty());
}

// After a refused sign-in the game plays on with local data: loads still run their next task, and
// saves drop out before they reach the service.
TEST_F(CloudSaveTest, ASignedOutPlayerGoesOnWithTheLocalProfile) {
  services->signInStatus = SignInStatus::Canceled;
  EXPECT_EQ(SignIn(), false);
  // Holds although the sign-in was refused, so it tells that an answer came, not that the player
  // is signed in.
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
  // The two calls are the Activate and Authenticate of the sign-in.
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

// A full round trip: the exact text of the commit is checked first, then the live record is
// blanked and loaded back from it.
TEST_F(CloudSaveTest, ASavedRecordLoadsBackEqual) {
  ASSERT_EQ(SignIn(), true);
  Profile::StartFirstSession();
  Profile::SetLevel(7);
  Profile::EarnGems(25, "win", "level");  // beside the preset's 50
  // Copied before any frame runs. The revision already rose with the changes, not with the later
  // write, so this copy still matches the text that is committed.
  Pim::Profile::Data saved = Profile::data();
  Profile::SaveToGoogle();
  RunFrames(3);
  ASSERT_EQ(services->commits.size(), 1u);
  const auto& commit = services->commits[0];
  EXPECT_EQ(commit.filename, "Profile.Data");
  EXPECT_EQ(commit.update.description, "");
  EXPECT_EQ(commit.update.playedTimeMs, 0);
  std::string text(commit.data.begin(), commit.data.end());
  // The cloud text is the record's JSON wrapped in one object under "obj"; FromCloudText expects
  // the same wrapper.
  EXPECT_EQ(text, "{\"obj\":" + ToJson(saved) + "}");
  EXPECT_TRUE(
      log_.Contains("Saving profile data to google > SavedGameRequestStatus.Success: Success"));
  EXPECT_TRUE(log_.Contains("Profile saved to play service!"));

  // Blanks the live record, so the equality below can only come from what the cloud returned. The
  // log line then shows 50 + 25 = 75 gems.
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
    // The larger count wins: 2 local and 1 in the cloud give 2, 1 and 10 give 10.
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
    // Lower than the cloud's 8, so reading 8 afterwards proves that the cloud record was taken in
    // and the session count was not kept merely because the load did nothing.
    Profile::SetLevel(2);
    EXPECT_EQ(LoadFromCloud(), 1);
    EXPECT_EQ(Profile::Sessions(), c.after);
    EXPECT_EQ(Profile::Level(), 8);
  }
}

// A kill after the local save and before the cloud save leaves the cloud a step behind.
TEST_F(CloudSaveTest, AnOlderCloudCopyNeverReplacesNewerLocalProgress) {
  ASSERT_EQ(SignIn(), true);
  // No revision is set, so this copy counts as revision 0, older than the local record, whose
  // changes below raise its revision.
  Pim::Profile::Data cloud;
  cloud.level = 1;
  cloud.gems = 50;
  cloud.sessions = 3;
  services->records["Profile.Data"] = ScriptedGameServices::Bytes(Helper::ToCloudText(cloud));
  Profile::SetLevel(7);
  Profile::EarnGems(500, "win", "level");
  // Puts the local record past its first session. In a first session the cloud's counters win
  // whatever the revisions say, and the 50 gems would replace the 500.
  Profile::SetSessions(4);
  EXPECT_EQ(LoadFromCloud(), 1);
  EXPECT_EQ(Profile::Level(), 7);
  EXPECT_EQ(Profile::Gems(), 500);
  EXPECT_TRUE(log_.Contains("Profile: merged the cloud copy (revision 0, level 1,"));
  // The cloud catches up with the local record.
  ASSERT_EQ(services->commits.size(), 1u);
  auto saved = Helper::FromCloudText(
      std::string(services->commits[0].data.begin(), services->commits[0].data.end()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level.Value(), 7);
  EXPECT_EQ(saved->gems.Value(), 500);
}

// One side of a merge: the values that tell where each merged value came from.
struct Side {
  int level, challenge, gems, sessions, revision;
  std::vector<std::string> skus;
  // This and the next field have defaults, so cases that are not about reward positions or the
  // chest can leave them out.
  int dailyAwardIndex = 0;
  bool collected = true;
};

Pim::Profile::Data RecordOf(const Side& side) {
  Pim::Profile::Data record;
  record.level = side.level;
  record.challenge = side.challenge;
  record.gems = side.gems;
  record.sessions = side.sessions;
  record.revision = side.revision;
  record.dailyAwardIndex = side.dailyAwardIndex;
  record.campaignRewardCollected = side.collected;
  // The items get the same time in both copies; the cases compare only names and their order.
  for (const auto& sku : side.skus) record.items.push_back({sku, 5});
  return record;
}

std::vector<std::string> SkusOf(const Pim::Profile::Data& record) {
  std::vector<std::string> skus;
  for (const auto& item : record.items) skus.push_back(item.sku);
  return skus;
}

// Level, challenge, sessions and reward positions each take the higher value of the two copies.
// Gems come from the copy with the higher revision, and from the local one on a tie. Items are the
// union, with the list of the copy that supplies the gems first.
TEST_F(CloudSaveTest, TheCloudCopyIsMergedWithTheLocalRecordNotChosenWhole) {
  // The merged revision follows from the content. If the merge equals one of the copies it keeps
  // that copy's revision; if it differs from both it gets the higher revision plus one, so that it
  // counts as newer than either. Equal revisions of 4 with the local record unchanged stay 4,
  // while 3 and 5 with a mixed result give 6.
  struct Case {
    const char* what;
    // Traced for "cloud saved last, local further": revision 5 beats 3, so the gems are the
    // cloud's 80, not 110. Level is the higher of 7 and 4, challenge of 2 and 3, sessions of 6 and
    // 5. The cloud's Trampoline2 comes before the local Ball1.
    Side local, cloud, merged;
    // A write-back is expected only where the merge gave something the cloud lacks; a cloud copy
    // that already equals the result must not be committed again.
    bool cloudSaved;  // the merged record differs from the cloud copy
  } cases[] = {
      // Records of older builds have no revision: the local gems stay (110 turned into 0).
      {"same level, more cloud sessions, 0 cloud gems, no revisions",
       {5, 0, 110, 3, 0, {"Character0"}},
       {5, 0, 0, 8, 0, {"Character0"}},
       {5, 0, 110, 8, 1, {"Character0"}},
       true},
      // A tie keeps the local counters (110 turned into 60).
      {"equal revisions", {5, 1, 110, 4, 4, {}}, {5, 1, 60, 4, 4, {}}, {5, 1, 110, 4, 4, {}}, true},
      {"cloud saved last, local further",
       {7, 2, 110, 6, 3, {"Ball1"}},
       {4, 3, 80, 5, 5, {"Trampoline2"}},
       {7, 3, 80, 6, 6, {"Trampoline2", "Ball1"}},
       true},
      {"local saved last, cloud further",
       {4, 0, 80, 6, 6, {"Ball1", "Character0"}},
       {7, 0, 110, 5, 5, {"Character0", "Ball3"}},
       {7, 0, 80, 6, 7, {"Ball1", "Character0", "Ball3"}},
       true},
      {"the cloud holds everything",
       {3, 0, 10, 2, 1, {}},
       {5, 1, 50, 3, 4, {}},
       {5, 1, 50, 3, 4, {}},
       false},
      {"reward positions go furthest",
       {5, 0, 10, 3, 9, {}, 2},
       {5, 0, 20, 3, 2, {}, 6},
       {5, 0, 10, 3, 10, {}, 6},
       true},
      {"a chest taken in either copy stays taken",
       {5, 0, 10, 3, 1, {}, 0, false},
       {5, 0, 20, 3, 2, {}, 0, true},
       {5, 0, 20, 3, 2, {}, 0, true},
       false},
      {"the chest of the furthest level",
       {7, 0, 10, 3, 1, {}, 0, false},
       {6, 0, 20, 3, 2, {}, 0, true},
       {7, 0, 20, 3, 3, {}, 0, false},
       true},
  };
  ASSERT_EQ(SignIn(), true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services->records["Profile.Data"] =
        ScriptedGameServices::Bytes(Helper::ToCloudText(RecordOf(c.cloud)));
    Profile::SetData(RecordOf(c.local));
    // Drops the previous case's write-back, so the count below belongs to this case alone.
    services->commits.clear();
    EXPECT_EQ(LoadFromCloud(), 1);
    const auto& live = Profile::data();
    EXPECT_EQ(live.level.Value(), c.merged.level);
    EXPECT_EQ(live.challenge.Value(), c.merged.challenge);
    EXPECT_EQ(live.gems.Value(), c.merged.gems);
    EXPECT_EQ(live.sessions.Value(), c.merged.sessions);
    EXPECT_EQ(live.revision.Value(), c.merged.revision);
    EXPECT_EQ(live.dailyAwardIndex.Value(), c.merged.dailyAwardIndex);
    // The chest follows the copy with the further level: 7 with an untaken chest beats 6 with a
    // taken one. At equal levels a chest taken in either copy counts as taken, so it cannot be
    // collected twice.
    EXPECT_EQ(live.campaignRewardCollected, c.merged.collected);
    EXPECT_EQ(SkusOf(live), c.merged.skus);
    // ASSERT, since the block below indexes the first commit.
    ASSERT_EQ(services->commits.size(), c.cloudSaved ? 1u : 0u);
    if (c.cloudSaved) {
      auto saved = Helper::FromCloudText(
          std::string(services->commits[0].data.begin(), services->commits[0].data.end()));
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->gems.Value(), c.merged.gems);
      EXPECT_EQ(saved->level.Value(), c.merged.level);
    }
    // The merged record is what the local file holds after the frame.
    EXPECT_EQ(Stored().gems.Value(), c.merged.gems);
    EXPECT_EQ(Stored().level.Value(), c.merged.level);
  }
  // This is the line of the first case, still in the log after the others: with both revisions at
  // 0 the tie goes to the local record, and the new revision is 1.
  EXPECT_TRUE(log_.Contains(
      "Profile: merged the cloud copy (revision 0, level 5, challenge 0, gems 0, 1 items) with "
      "the local record (revision 0, level 5, challenge 0, gems 110, 1 items): revision 1, "
      "level 5, challenge 0, gems 110, 1 items; progress the furthest, items the union, gems "
      "and other values from the local record (saved last)"));
}

// The range check has to come before the comparison. Otherwise the raw level would win as the
// furthest one, and the negative gems of the newer copy would become the balance.
TEST_F(CloudSaveTest, OutOfRangeCloudValuesAreHeldToTheirRangeBeforeTheMerge) {
  ASSERT_EQ(SignIn(), true);
  // Revision 9 against the local 1 makes this the newer copy, so its gems are used after being
  // raised from -5 to 0; the local 80 does not step in for them.
  Pim::Profile::Data cloud = RecordOf({std::numeric_limits<int>::max(), 2, -5, 3, 9, {}});
  services->records["Profile.Data"] = ScriptedGameServices::Bytes(Helper::ToCloudText(cloud));
  Profile::SetData(RecordOf({4, 0, 80, 6, 1, {}}));
  EXPECT_EQ(LoadFromCloud(), 1);
  EXPECT_EQ(Profile::Level(), Profile::kMaxProgress);
  EXPECT_EQ(Profile::Gems(), 0);  // the cloud copy was saved last
  EXPECT_TRUE(log_.Contains("Profile: cloud level 2147483647 is out of range", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("Profile: cloud gems -5 is out of range", LogLevel::Warning));
}

// A new install's record holds only the new player's set-up: the cloud's gems win over it.
TEST_F(CloudSaveTest, AFirstSessionTakesTheCloudCountersWhateverItsRevision) {
  ASSERT_EQ(SignIn(), true);
  Profile::SetSessions(1);
  Profile::StartFirstSession();  // several changes, several revisions
  // Ends the frame, because changes within one frame share a revision; the gems earned next then
  // raise it once more.
  RunFrames(1);
  Profile::EarnGems(5, "init", "gems");
  // Makes sure the local revision is above the cloud's 0. By revision alone the local gems would
  // win, so the 310 below shows that the first session overrides that rule.
  ASSERT_GT(Profile::data().revision.Value(), 1);
  services->records["Profile.Data"] =
      ScriptedGameServices::Bytes(Helper::ToCloudText(RecordOf({9, 0, 310, 14, 0, {"Ball4"}})));
  EXPECT_EQ(LoadFromCloud(), 1);
  EXPECT_EQ(Profile::Gems(), 310);
  EXPECT_EQ(Profile::Level(), 9);
  EXPECT_EQ(Profile::Sessions(), 14);
  // Items are still a union: Ball4 comes from the cloud and Character0 from the set-up of the new
  // player.
  EXPECT_TRUE(Profile::Items::Exist("Ball4"));
  EXPECT_TRUE(Profile::Items::Exist("Character0"));
}

TEST_F(CloudSaveTest, TheCommitWritesTheRecordAsItIsWhenTheSavedGameOpens) {
  ASSERT_EQ(SignIn(), true);
  // Holds the service's answers back, which opens a gap between the save request and the answer to
  // the open.
  services->holdAnswers = true;
  Profile::SetLevel(3);
  Profile::SaveToGoogle();
  Profile::SetLevel(9);  // between the request and the open's answer
  // Delivers the answer to the open. The commit is made while that answer is handled, from the
  // record as it is then, so it carries level 9 and not the 3 of the request.
  ASSERT_TRUE(services->DeliverNext());
  ASSERT_EQ(services->commits.size(), 1u);
  auto record = Helper::FromCloudText(
      std::string(services->commits[0].data.begin(), services->commits[0].data.end()));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->level.Value(), 9);
}

TEST_F(CloudSaveTest, NonAsciiTextGoesToTheCloudAsAsciiEscapes) {
  // The two bytes are the UTF-8 form of U+00E9. No start set was given in this test, so the item
  // is the first in the list when it is read back.
  Profile::data().items.push_back({"Ball\xc3\xa9", 1});
  std::string text = Helper::ToCloudText(Profile::data());
  EXPECT_NE(text.find("Ball\\u00e9"), std::string::npos);
  // Plain char may be unsigned on some platforms; the cast makes a byte of 0x80 or more negative
  // on all of them.
  for (char c : text) EXPECT_GE(static_cast<signed char>(c), 0);
  auto back = Helper::FromCloudText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->items[0].sku, "Ball\xc3\xa9");
}

// Covers each step at which a load can fail: no saved game, a failed open, a failed read and text
// that is not a profile record. In all of them the next task still runs once and the local level
// stays.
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
  // Four of the eight cases: those from "not JSON" on, where text arrived but held no record.
  EXPECT_EQ(log_.Count("does not hold a profile record; the local profile is kept"), 4);
  // "SavedGameRequestStatus.Success" is a fixed part of the message; the status that really came
  // follows the colon.
  EXPECT_TRUE(log_.Contains(
      "Loading profile data from google -> SavedGameRequestStatus.Success: TimeoutError"));
  EXPECT_FALSE(log_.Contains("Profile.Loaded data from google"));
}

// A newer cloud copy that cannot be read must not be replaced by this device's older progress
// (L7 with 110 gems became L4 with 80 at quit).
TEST_F(CloudSaveTest, ACloudCopyThatCannotBeReadIsNeverWrittenOver) {
  struct Case {
    const char* what;
    Status open, read;
    bool blocked;
  } cases[] = {
      {"the read fails (permissions, I/O)", Status::Success, Status::InternalError, true},
      {"the open fails", Status::TimeoutError, Status::Success, true},
      {"both answer", Status::Success, Status::Success, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The write block lasts for one run, so each case begins a new run and installs its own
    // double; otherwise the blocked cases would spill over into the last one.
    Launch();
    services = &GameServices::Use(std::make_unique<ScriptedGameServices>());
    ASSERT_EQ(SignIn(), true);
    Pim::Profile::Data cloud;
    cloud.level = 7;
    cloud.gems = 110;
    cloud.revision = 40;
    const auto stored = ScriptedGameServices::Bytes(Helper::ToCloudText(cloud));
    services->records["Profile.Data"] = stored;
    services->openStatus = c.open;
    services->readStatus = c.read;
    Profile::SetLevel(4);
    Profile::EarnGems(80, "level", "win");
    EXPECT_EQ(LoadFromCloud(), 1);
    EXPECT_EQ(Helper::CloudWriteBlocked(), c.blocked);
    // When both calls answer, the merge takes the cloud's further level 7; when one fails, the
    // local 4 stays.
    EXPECT_EQ(Profile::Level(), c.blocked ? 4 : 7);
    // Later saves of the run, as on leaving the win screen and at quit.
    services->openStatus = Status::Success;
    // The open works again by now, so a save that is still held back is held back by the
    // remembered failure and not by the service. Saving twice shows that the first skipped save
    // does not lift the block.
    Profile::SaveToGoogle();
    RunFrames(3);
    Profile::SaveToGoogle();
    RunFrames(3);
    if (c.blocked) {
      EXPECT_TRUE(services->commits.empty());
      EXPECT_EQ(services->records["Profile.Data"], stored);
      EXPECT_TRUE(log_.Contains("the cloud copy is not written over in this run", LogLevel::Error));
      EXPECT_TRUE(log_.Contains("skipped: the cloud copy could not be read in this run"));
    } else {
      EXPECT_FALSE(services->commits.empty());
    }
  }
}

// No saved game yet (a new player) is not a failed read: the first save makes it.
TEST_F(CloudSaveTest, NoCloudCopyYetDoesNotBlockTheCloudWrite) {
  ASSERT_EQ(SignIn(), true);
  Profile::SetLevel(3);
  EXPECT_EQ(LoadFromCloud(), 1);
  EXPECT_FALSE(Helper::CloudWriteBlocked());
  Profile::SaveToGoogle();
  RunFrames(3);
  // The one commit is that of the explicit save; loading a missing saved game wrote nothing by
  // itself.
  EXPECT_EQ(services->commits.size(), 1u);
}

TEST_F(CloudSaveTest, ASavedGameTooLargeOrNestedTooDeepIsRefusedAndStartUpGoesOn) {
  Pim::Profile::Data cloud = Profile::data();
  cloud.level = 9;
  std::string record = Helper::ToCloudText(cloud);
  // Valid JSON all the same: an unknown member pads it past the limit.
  std::string padded = record.substr(0, record.size() - 1) + R"(,"pad":")" +
                       std::string(Helper::kMaxCloudRecordBytes, 'p') + "\"}";
  // Nests 60,001 objects under the outer one in about 360,000 bytes. It has to stay below the size
  // limit, or the size check would refuse it first and the depth check would go untested.
  std::string deep = "{\"obj\":";
  for (int i = 0; i < 60000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(60000, '}') + "}";
  ASSERT_EQ(SignIn(), true);
  // Below the padded record's 9, so a text that slipped past the limit would show as level 9.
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
  // calls lists attempts and commits only what was accepted. The failed commit is the one attempt;
  // the second save ends at its failed open and never gets that far.
  EXPECT_EQ(std::count(services->calls.begin(), services->calls.end(), "Commit Profile.Data"), 1);
}

// Two devices of one player over the machine's shared saved-games folder.
class LocalCloudSaveTest : public ProfileTest {
 protected:
  void OnDevice(const std::string& name) {
    RuntimeOptions options = DefaultOptions();
    // Each device name gets its own data folder, hence its own local profile, while the saved
    // games below go to one shared folder under the same player. The start-up steps are repeated
    // here because the fixture's Launch uses the default folders.
    options.dataDir = (dir_.path() / name).string();
    Start(options);
    DeviceClock::Set([] { return DeviceClock::Instant(std::chrono::sys_seconds(kNow)); });
    Analytics::Use(std::make_unique<RecordingAnalytics>());
    GameServices::Use(std::make_unique<LocalGameServices>(
        LocalGameServices::Settings{(dir_.path() / "shared").string(), "alice"}));
    Profile::OnRuntimeInitialized();
    Helper::Initialize({});
    // The frame brings the answer to the sign-in; a load or save asked for earlier would do
    // nothing with the cloud.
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
  // The tablet starts with an empty data folder, so whatever matches the phone's record below came
  // through the shared folder.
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
  // Confirms that the path put together here is the one the service wrote to; resizing a file that
  // does not exist would throw.
  ASSERT_TRUE(fs::is_regular_file(file));
  // Growing a file this way fills it with zero bytes, and many file systems store those as a hole,
  // so the test needs little real disk space.
  fs::resize_file(file, 400ull << 20);
  Profile::SetLevel(7);
  int ran = 0;
  Profile::LoadFromGoogle([&] { ++ran; });
  RunFrames(3);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Profile::Level(), 7);
  // Level 7 would also survive a merge with the saved 6, so the missing log line is what shows
  // that no text was handed over.
  EXPECT_FALSE(log_.Contains("Loading profile data from google -> Json:"));
}

}  // namespace
}  // namespace ss::test

/*
 * Exercises a service that keeps each saved game as a file in a shared folder, with one subfolder
 * per player. Install wraps one service and turns its callback requests into plain calls by
 * delivering the answers right after asking, so two Installs over one folder act as two devices. A
 * test signs in, opens a saved game by name, then reads or commits with the metadata it got back.
 * The test of answer timing hands the service to the Runtime instead and lets frames deliver. The
 * last test checks the default folder against the environment.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/base/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "TestRuntime.h"
#include "platform/core/LauncherFixture.h"
#include "platform/sdk/LocalGameServices.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using Status = SavedGameRequestStatus;

// One install's service over the shared folder of the test. Answers are delivered by hand,
// as the Runtime's slot would at the start of a frame.
struct Install {
  Install(const fs::path& folder, const std::string& player) : services({folder.string(), player}) {
    // The first flag switches saved games on; with it off, an open is answered with InternalError.
    services.Activate({true, false});
  }

  // The callback writes to a local by reference, so the answer has to be delivered before the
  // helper returns. If none came, value() throws and the test fails instead of going on with a
  // made-up status.
  SignInStatus SignIn() {
    std::optional<SignInStatus> answer;
    services.Authenticate(SignInInteractivity::CanPromptOnce, [&](SignInStatus s) { answer = s; });
    services.DeliverAnswers();
    return answer.value();
  }
  // The status is checked inside the callback, and the metadata is returned for failed opens too,
  // so a test that expects a failure can ignore the result.
  SavedGameMetadata Open(const std::string& name, Status expected = Status::Success) {
    std::optional<SavedGameMetadata> answer;
    services.OpenWithAutomaticConflictResolution(
        name, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseMostRecentlySaved,
        [&](Status status, const SavedGameMetadata& metadata) {
          EXPECT_EQ(status, expected);
          answer = metadata;
        });
    services.DeliverAnswers();
    return answer.value();
  }
  std::string Read(const SavedGameMetadata& metadata, Status expected = Status::Success) {
    std::optional<std::string> answer;
    services.ReadBinaryData(metadata, [&](Status status, const std::vector<std::uint8_t>& data) {
      EXPECT_EQ(status, expected);
      answer = std::string(data.begin(), data.end());
    });
    services.DeliverAnswers();
    return answer.value();
  }
  // The status is handed back unchecked, so callers that care must compare it. The metadata in the
  // answer is dropped; tests go on using the one from Open.
  Status Commit(const SavedGameMetadata& metadata, const std::string& text) {
    std::optional<Status> answer;
    services.CommitUpdate(metadata, {}, {text.begin(), text.end()},
                          [&](Status status, const SavedGameMetadata&) { answer = status; });
    services.DeliverAnswers();
    return answer.value();
  }

  LocalGameServices services;
};

class LocalGameServicesTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // Only a path: the folder is not made here, so a test can check that a refused request leaves
  // nothing on disk.
  fs::path shared = dir_.path() / "saved-games";
};

// An empty player name is refused at sign-in, and an open after that must fail before it touches
// the disk.
TEST_F(LocalGameServicesTest, WithoutAPlayerTheSignInFailsAndNothingOpens) {
  Install install(shared, "");
  EXPECT_EQ(install.SignIn(), SignInStatus::Failed);
  EXPECT_FALSE(install.services.authenticated());
  install.Open("Profile.Data", Status::AuthenticationError);
  EXPECT_FALSE(fs::exists(shared));
}

// A name with no record still opens with Success. A modification time of 0 and empty data tell the
// caller that nothing was saved yet, so a new player is not an error case.
TEST_F(LocalGameServicesTest, ASavedGameNeverWrittenReadsEmpty) {
  Install install(shared, "alice");
  ASSERT_EQ(install.SignIn(), SignInStatus::Success);
  auto metadata = install.Open("Profile.Data");
  EXPECT_TRUE(metadata.isOpen);
  EXPECT_EQ(metadata.lastModifiedMs, 0);
  EXPECT_EQ(install.Read(metadata), "");
}

// Both installs open before either commits. The tablet's older metadata still reads the phone's
// new text, so a read takes the record as it is now, not as it was at the open. A finished commit
// must also leave no aside file next to the record.
TEST_F(LocalGameServicesTest, EveryInstallSeesTheLastCommitWhole) {
  Install phone(shared, "alice"), tablet(shared, "alice");
  phone.SignIn();
  tablet.SignIn();
  auto fromPhone = phone.Open("Profile.Data");
  auto fromTablet = tablet.Open("Profile.Data");
  EXPECT_EQ(phone.Commit(fromPhone, "{\"obj\":1}"), Status::Success);
  EXPECT_EQ(tablet.Read(fromTablet), "{\"obj\":1}");
  // The tablet opened before the phone's commit; its later commit is the one kept.
  EXPECT_EQ(tablet.Commit(fromTablet, "{\"obj\":2}"), Status::Success);
  EXPECT_EQ(phone.Read(phone.Open("Profile.Data")), "{\"obj\":2}");
  EXPECT_GT(phone.Open("Profile.Data").lastModifiedMs, 0);
  fs::path file = phone.services.PathOf("Profile.Data");
  EXPECT_EQ(file, shared / "alice" / "Profile.Data.savedgame");
  EXPECT_FALSE(fs::exists(atomic_file::AsidePath(file)));
}

// Both players use the same saved game name, so only the player's subfolder keeps the two records
// apart.
TEST_F(LocalGameServicesTest, EachPlayerHasRecordsOfTheirOwn) {
  Install alice(shared, "alice"), bob(shared, "bob");
  alice.SignIn();
  bob.SignIn();
  alice.Commit(alice.Open("Profile.Data"), "alice's");
  EXPECT_EQ(bob.Read(bob.Open("Profile.Data")), "");
}

// A leading dot, slashes, spaces and bytes outside ASCII become %XX, while later dots stay.
// Escaping the first dot is enough to stop ".." from meaning the parent folder, and the two bytes
// of the accented letter are escaped one by one, giving %C3%A9.
TEST_F(LocalGameServicesTest, NamesStayInsideTheFolder) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"Profile.Data", "Profile.Data"},
               {"..", "%2E."},
               {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd"},
               {".hidden", "%2Ehidden"},
               {"a b/c", "a%20b%2Fc"},
               {"jos\xc3\xa9", "jos%C3%A9"}};
  for (const auto& c : cases) EXPECT_EQ(LocalGameServices::FileName(c.name), c.file) << c.name;

  // The player's name is escaped like the saved game's. Were only the player escaped,
  // "../../escape" would climb out of the player's folder and out of shared, landing in dir_,
  // which is the place checked last.
  Install install(shared, "../intruder");
  install.SignIn();
  install.Commit(install.Open("../../escape"), "x");
  EXPECT_TRUE(fs::exists(shared / "%2E.%2Fintruder" / "%2E.%2F..%2Fescape.savedgame"));
  EXPECT_FALSE(fs::exists(dir_.path() / "escape.savedgame"));
}

TEST_F(LocalGameServicesTest, RequestsNeedAnOpenedSavedGameAndSavedGamesOn) {
  Install install(shared, "alice");
  install.SignIn();
  // Right name but not marked open: metadata built by hand must not stand in for an Open.
  SavedGameMetadata notOpened{"Profile.Data", false, 0};
  install.Read(notOpened, Status::BadInputError);
  EXPECT_EQ(install.Commit(notOpened, "x"), Status::BadInputError);
  install.Open("", Status::BadInputError);
  install.services.Activate({false, false});
  install.Open("Profile.Data", Status::InternalError);
  EXPECT_TRUE(log_.Contains("saved games are not enabled", LogLevel::Warning));
}

// A saved game of 400 MB, or one that is /dev/zero, once held the loading popup for ever and
// went whole into the log: the read now fails at once, and only the size is logged.
TEST_F(LocalGameServicesTest, AReadOfAHugeOrEndlessSavedGameFailsAtOnceLoggingOnlyItsSize) {
  Install install(shared, "alice");
  install.SignIn();
  auto metadata = install.Open("Profile.Data");
  ASSERT_EQ(install.Commit(metadata, "{\"obj\":1}"), Status::Success);
  const fs::path file = install.services.PathOf("Profile.Data");

  // 400 * 1048576 = 419430400 bytes, the number the log line has to show.
  const std::uintmax_t huge = 400ull << 20;
  fs::resize_file(file, huge);  // sparse, and its first bytes are the record's
  EXPECT_EQ(install.Read(metadata, Status::InternalError), "");
  EXPECT_TRUE(log_.Contains(std::to_string(huge) + " bytes, over the limit of " +
                                std::to_string(LocalGameServices::kMaxSavedGameBytes),
                            LogLevel::Error));
  // The record still begins with the committed text, so finding that text in the log would mean
  // content was written there.
  EXPECT_FALSE(log_.Contains("{\"obj\":1}"));

  fs::remove(file);
  // The device has no end and reports a size of 0, so a size check alone would let it through; the
  // kind of file has to be checked as well.
  fs::create_symlink("/dev/zero", file);
  EXPECT_EQ(install.Read(metadata, Status::InternalError), "");
  EXPECT_TRUE(log_.Contains("not a plain file", LogLevel::Error));

  // At the limit a saved game still reads whole.
  fs::remove(file);
  // Removing the link leaves the device itself alone, and the commit then makes a plain file
  // again. The limit is inclusive: a record of exactly this size is both written and read.
  const std::string full(LocalGameServices::kMaxSavedGameBytes, 'x');
  ASSERT_EQ(install.Commit(metadata, full), Status::Success);
  EXPECT_EQ(install.Read(metadata).size(), full.size());
}

// New text goes to the aside file first, so when that step fails the old record has not been
// touched and still reads "kept".
TEST_F(LocalGameServicesTest, ACommitThatCannotBeWrittenFailsAndKeepsTheRecord) {
  Install install(shared, "alice");
  install.SignIn();
  auto metadata = install.Open("Profile.Data");
  install.Commit(metadata, "kept");
  // A folder where the aside file would go makes the write fail.
  fs::create_directories(atomic_file::AsidePath(install.services.PathOf("Profile.Data")));
  EXPECT_EQ(install.Commit(metadata, "lost"), Status::InternalError);
  EXPECT_EQ(install.Read(metadata), "kept");
  EXPECT_TRUE(log_.Contains("cannot save Profile.Data", LogLevel::Error));
}

// Nothing is heard until a frame runs. That frame delivers the sign-in and the open; the commit
// asked for during the delivery waits, and Shutdown delivers it, so the outcome of a late commit
// is not lost at quit.
TEST_F(LocalGameServicesTest, AnswersComeInTheNextFrameAndAllAtQuit) {
  auto& services = GameServices::Use(
      std::make_unique<LocalGameServices>(LocalGameServices::Settings{shared.string(), "alice"}));
  services.Activate({true, true});
  std::vector<std::string> heard;
  services.Authenticate(SignInInteractivity::CanPromptOnce, [&](SignInStatus) {
    heard.push_back("signed in");
    // The exception must end up in the log without holding back the open's answer, which is due in
    // the same frame.
    throw std::runtime_error("a broken handler");
  });
  services.OpenWithAutomaticConflictResolution(
      "Profile.Data", DataSource::ReadCacheOrNetwork,
      ConflictResolutionStrategy::UseMostRecentlySaved,
      [&](Status, const SavedGameMetadata& metadata) {
        heard.push_back("opened");
        GameServices::Get().CommitUpdate(metadata, {}, {'x'}, [&](Status status, auto&) {
          heard.push_back(std::string("committed ") + Name(status));
        });
      });
  EXPECT_TRUE(heard.empty());
  RunFrames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"signed in", "opened"}));
  EXPECT_TRUE(log_.Contains("a broken handler", LogLevel::Error));
  EXPECT_EQ(services.pendingAnswers(), 1u);  // the commit's answer waits for the next frame
  runtime().Shutdown();
  EXPECT_EQ(heard.back(), "committed Success");
  EXPECT_TRUE(log_.Contains("Game services: signed in as alice"));
}

// The saved games live in the XDG data folder, found by the same rule as the game's own data:
// an absolute $XDG_DATA_HOME, else ~/.local/share with the home folder from $HOME when it is
// absolute, else from the password database.
TEST(LocalGameServicesFolder, FollowsTheXdgDataRule) {
  TempDir dir;
  const passwd* entry = getpwuid(getuid());
  ASSERT_TRUE(entry && entry->pw_dir);
  // Copied because getpwuid may return static storage that a later call overwrites.
  const std::string passwdHome = entry->pw_dir;
  struct Case {
    std::optional<std::string> xdgData, home;
    std::string expect;
  };
  // A relative $XDG_DATA_HOME is passed over but $HOME is still used; with neither usable, the
  // password database decides.
  const Case cases[] = {
      {dir.str() + "/xd", dir.str() + "/home", dir.str() + "/xd/springshot-saved-games"},
      {"relative", dir.str() + "/home", dir.str() + "/home/.local/share/springshot-saved-games"},
      {std::nullopt, std::nullopt, passwdHome + "/.local/share/springshot-saved-games"},
      {"", "", passwdHome + "/.local/share/springshot-saved-games"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EnvGuard env;
    env.Set("XDG_DATA_HOME", c.xdgData);
    env.Set("HOME", c.home);
    EXPECT_EQ(LocalGameServices::DefaultFolder(), c.expect);
  }
}

}  // namespace
}  // namespace ss::test

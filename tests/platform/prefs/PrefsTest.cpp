#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestRuntime.h"
#include "platform/base/AtomicFile.h"
#include "platform/core/Runtime.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public RuntimeTest {
 protected:
  fs::path dataDir() const { return dir_.path() / "data"; }
  fs::path dbPath() const { return dataDir() / "prefs.db"; }
  // Ends this Runtime and starts the next one on the same folders, as a relaunch does.
  void Relaunch() {
    runtime_->Shutdown();
    runtime_.reset();
    Start(DefaultOptions());
  }
  std::vector<fs::path> DamagedFiles() const {
    std::vector<fs::path> out;
    for (auto& entry : fs::directory_iterator(dataDir()))
      if (entry.path().filename().string().starts_with("prefs.db.damaged-") &&
          !entry.path().filename().string().ends_with("-wal"))
        out.push_back(entry.path());
    return out;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(PrefsTest, ValuesSurviveIntoTheNextRuntimeOnTheSameFolder) {
  runtime();
  const std::string text = "Zo\xC3\xAB says \"hi\";\nDROP TABLE prefs; --";
  PlayerPrefs::SetInt("Rateing.Level", 7);
  PlayerPrefs::SetInt("min", INT_MIN);
  PlayerPrefs::SetInt("max", INT_MAX);
  PlayerPrefs::SetFloat("GameSettings.SoundVolume", 0.35f);
  PlayerPrefs::SetFloat("tiny", 1e-30f);
  PlayerPrefs::SetString("text", text);
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetInt("changed", 1);
  PlayerPrefs::SetInt("changed", 2);

  Relaunch();
  ASSERT_TRUE(runtime().prefs().persistent());
  EXPECT_EQ(PlayerPrefs::GetInt("Rateing.Level"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetFloat("GameSettings.SoundVolume"), 0.35f);
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-30f);
  EXPECT_EQ(PlayerPrefs::GetString("text"), text);
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("changed"), 2);
  EXPECT_FALSE(PlayerPrefs::HasKey("never.set"));
  EXPECT_EQ(PlayerPrefs::GetInt("never.set", -4), -4);
}

TEST_F(PrefsTest, EachSetIsOnDiskBeforeTheCallReturns) {
  runtime();
  PlayerPrefs::SetInt("Vibration.Enabled", 1);
  PlayerPrefs::SetString("AgeRestriction.Accept", "yes");
  // A second connection sees only what was committed, never the first store's memory.
  Prefs reader(dataDir().string());
  EXPECT_EQ(reader.GetInt("Vibration.Enabled"), 1);
  EXPECT_EQ(reader.GetString("AgeRestriction.Accept"), "yes");
}

// A throw-away folder's writes skip the flush to the disk; they are still whole and still
// there for the next Runtime, and an atomic write still leaves no file aside.
TEST_F(PrefsTest, WithoutFlushingToTheDiskValuesAndFilesStillSurviveARelaunch) {
  struct Restore {
    ~Restore() { atomic_file::SetFlushToDisk(true); }
  } restore;
  atomic_file::SetFlushToDisk(false);
  runtime();
  PlayerPrefs::SetInt("Rateing.Level", 7);
  PlayerPrefs::SetString("text", "kept");
  Prefs reader(dataDir().string());
  EXPECT_EQ(reader.GetInt("Rateing.Level"), 7) << "committed before the call returns";
  const fs::path file = dataDir() / "record.json";
  const std::string bytes = "{\"level\":3}";
  std::string error;
  ASSERT_TRUE(atomic_file::Write(
      file, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error))
      << error;
  EXPECT_FALSE(fs::exists(atomic_file::AsidePath(file)));

  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt("Rateing.Level"), 7);
  EXPECT_EQ(PlayerPrefs::GetString("text"), "kept");
  EXPECT_EQ(ReadFile(file), bytes);
}

TEST_F(PrefsTest, ShutdownFoldsTheJournalIntoTheDatabaseFile) {
  runtime();
  PlayerPrefs::SetInt("a", 1);
  fs::path wal = dbPath();
  wal += "-wal";
  ASSERT_TRUE(fs::exists(wal));
  EXPECT_GT(fs::file_size(wal), 0u);
  runtime().Shutdown();
  EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);
}

TEST_F(PrefsTest, ReadingAKeyAsAnotherTypeGivesTheDefault) {
  struct Case {
    const char* stored;
    bool asInt, asFloat, asString;
  };
  for (Case c : {Case{"int", true, false, false}, Case{"float", false, true, false},
                 Case{"string", false, false, true}}) {
    SCOPED_TRACE(c.stored);
    runtime_.reset();
    Start(DefaultOptions());
    PlayerPrefs::DeleteAll();
    if (std::string(c.stored) == "int") PlayerPrefs::SetInt("k", 5);
    if (std::string(c.stored) == "float") PlayerPrefs::SetFloat("k", 5.5f);
    if (std::string(c.stored) == "string") PlayerPrefs::SetString("k", "5");
    // Also after a relaunch, where the type comes back from the file.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "same run" : "after relaunch");
      EXPECT_EQ(PlayerPrefs::GetInt("k", -1), c.asInt ? 5 : -1);
      EXPECT_EQ(PlayerPrefs::GetFloat("k", -1), c.asFloat ? 5.5f : -1);
      EXPECT_EQ(PlayerPrefs::GetString("k", "d"), c.asString ? "5" : "d");
      Relaunch();
    }
  }
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheKey) {
  runtime();
  PlayerPrefs::SetInt("k", 3);
  PlayerPrefs::SetString("k", "three");
  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "three");
}

TEST_F(PrefsTest, DeletedKeysStayDeletedAfterARelaunch) {
  runtime();
  PlayerPrefs::SetInt("keep", 1);
  PlayerPrefs::SetInt("drop", 2);
  PlayerPrefs::DeleteKey("drop");
  PlayerPrefs::DeleteKey("was.never.there");
  EXPECT_FALSE(PlayerPrefs::HasKey("drop"));
  Relaunch();
  EXPECT_TRUE(PlayerPrefs::HasKey("keep"));
  EXPECT_FALSE(PlayerPrefs::HasKey("drop"));
  EXPECT_EQ(PlayerPrefs::GetInt("drop", 9), 9);

  PlayerPrefs::SetString("other", "x");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("keep"));
  Relaunch();
  EXPECT_FALSE(PlayerPrefs::HasKey("keep"));
  EXPECT_FALSE(PlayerPrefs::HasKey("other"));
}

TEST_F(PrefsTest, DamagedDatabaseIsKeptAsideAndAFreshOneStarted) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"not a database", "these are not the preferences you are looking for\n"},
      {"sqlite header, junk after",
       std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime_.reset();
    fs::remove_all(dataDir());
    fs::create_directories(dataDir());
    std::ofstream(dbPath(), std::ios::binary) << c.bytes;
    LogCapture log;

    Start(DefaultOptions());
    EXPECT_TRUE(log.Contains("could not be opened", LogLevel::Error));
    auto damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadFile(damaged[0]), c.bytes);
    EXPECT_TRUE(log.Contains(damaged[0].string(), LogLevel::Error));

    ASSERT_TRUE(runtime().prefs().persistent());
    PlayerPrefs::SetInt("after.recovery", 11);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("after.recovery"), 11);
    EXPECT_EQ(DamagedFiles().size(), 1u);
  }
}

// A database that cannot be opened for writing is no damaged database: the A/B group, the
// volumes and the stored configuration must not start over.
TEST_F(PrefsTest, ADatabaseThatCannotBeOpenedForWritingIsKeptAndItsValuesRead) {
  runtime();
  PlayerPrefs::SetInt("ABTest.Group", 3);
  PlayerPrefs::SetFloat("GameSettings.MusicVolume", 0.25f);
  runtime_->Shutdown();  // folds the journal into the file
  runtime_.reset();
  const std::string before = ReadFile(dbPath());
  // A folder where the journal must go: SQLite cannot open the file for writing.
  fs::create_directories(dataDir() / "prefs.db-wal" / "inside");
  Start(DefaultOptions());
  EXPECT_TRUE(DamagedFiles().empty());
  EXPECT_FALSE(runtime().prefs().persistent());
  EXPECT_TRUE(log_.Contains("Preferences will not be kept (", LogLevel::Error));
  EXPECT_EQ(PlayerPrefs::GetInt("ABTest.Group"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("GameSettings.MusicVolume"), 0.25f);
  PlayerPrefs::SetInt("ABTest.Group", 9);  // this session only
  EXPECT_EQ(PlayerPrefs::GetInt("ABTest.Group"), 9);
  runtime_->Shutdown();
  runtime_.reset();
  EXPECT_EQ(ReadFile(dbPath()), before);

  fs::remove_all(dataDir() / "prefs.db-wal");
  Start(DefaultOptions());
  EXPECT_TRUE(runtime().prefs().persistent());
  EXPECT_EQ(PlayerPrefs::GetInt("ABTest.Group"), 3);
}

TEST_F(PrefsTest, AFolderInPlaceOfTheDatabaseIsLeftAlone) {
  runtime_.reset();
  fs::create_directories(dbPath() / "inside");
  Start(DefaultOptions());
  EXPECT_TRUE(DamagedFiles().empty());
  EXPECT_TRUE(fs::is_directory(dbPath() / "inside"));
  EXPECT_FALSE(runtime().prefs().persistent());
  EXPECT_TRUE(log_.Contains("kept in memory", LogLevel::Error));
  PlayerPrefs::SetInt("k", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

TEST_F(PrefsTest, AReadOnlyDatabaseIsKeptAndItsValuesRead) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root, which writes any file: a read-only prefs.db cannot be "
                    "made here (the journal-folder test covers the same path)";
  runtime();
  PlayerPrefs::SetInt("App.Runs", 41);
  runtime_->Shutdown();
  runtime_.reset();
  fs::permissions(dbPath(), fs::perms::owner_read);
  Start(DefaultOptions());
  EXPECT_TRUE(DamagedFiles().empty());
  EXPECT_FALSE(runtime().prefs().persistent());
  EXPECT_EQ(PlayerPrefs::GetInt("App.Runs"), 41);
  fs::permissions(dbPath(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PrefsTest, WithoutAUsableFolderValuesLiveForTheSession) {
  // A data folder below a plain file can be made by no one, root included.
  std::ofstream(dir_.path() / "blocker") << "x";
  RuntimeOptions options = DefaultOptions();
  options.dataDir = (dir_.path() / "blocker" / "data").string();
  Start(options);

  EXPECT_FALSE(runtime().prefs().persistent());
  EXPECT_TRUE(log_.Contains("kept in memory", LogLevel::Error));
  PlayerPrefs::SetFloat("GameSettings.MusicVolume", 0.5f);
  PlayerPrefs::SetString("s", "v");
  EXPECT_EQ(PlayerPrefs::GetFloat("GameSettings.MusicVolume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
  PlayerPrefs::DeleteKey("s");
  EXPECT_FALSE(PlayerPrefs::HasKey("s"));
  PlayerPrefs::Save();
  runtime().Shutdown();
}

TEST_F(PrefsTest, InMemoryPreferencesKeepValuesForTheRuntimeAndWriteNothing) {
  RuntimeOptions options = DefaultOptions();
  options.inMemoryPrefs = true;
  Start(options);
  EXPECT_FALSE(runtime().prefs().persistent());
  PlayerPrefs::SetInt("Rateing.Level", 3);
  PlayerPrefs::SetString("s", "v");
  EXPECT_EQ(PlayerPrefs::GetInt("Rateing.Level"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
  PlayerPrefs::DeleteKey("s");
  EXPECT_FALSE(PlayerPrefs::HasKey("s"));
  PlayerPrefs::Save();
  runtime().Shutdown();
  EXPECT_FALSE(fs::exists(dbPath()));
  EXPECT_TRUE(log_.lines().empty());
  // The next Runtime on the folder starts from nothing.
  Relaunch();
  EXPECT_FALSE(PlayerPrefs::HasKey("Rateing.Level"));
}

// The files of this process open under `folder` (its file descriptors, from /proc).
int OpenFilesUnder(const fs::path& folder) {
  int open = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    const std::string target = fs::read_symlink(entry.path(), ec).string();
    if (!ec && target.starts_with(folder.string())) ++open;
  }
  return open;
}

// Every way out of opening the database gives SQLite's handles back: a statement left
// unfinalized would keep its connection, and the connection's files, open after the store is
// gone (and the sanitizer's leak check would see the connection).
TEST_F(PrefsTest, EveryWayOutOfOpeningTheDatabaseClosesItsFiles) {
  struct Case {
    const char* name;
    const char* sql;    // made into prefs.db first (nullptr: the bytes below)
    std::string bytes;  // written as prefs.db when there is no sql
    bool persistent;    // the store writes to disk after opening
    int value;          // what "from.disk" reads as afterwards (-1: nothing)
  };
  const Case cases[] = {
      {"a healthy database",
       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER "
       "NOT NULL, value); INSERT INTO prefs VALUES ('from.disk', 0, 5);",
       "", true, 5},
      // The insert statement is made, the delete statement is refused: writing fails after a
      // statement is prepared; reading the view still works.
      {"a view in place of the table",
       "CREATE VIEW prefs AS SELECT 'from.disk' AS key, 0 AS type, "
       "7 AS value; CREATE TRIGGER keep INSTEAD OF INSERT ON prefs "
       "BEGIN SELECT 1; END;",
       "", false, 7},
      // Reading the values is refused, writing and read-only alike.
      {"a table without the type column", "CREATE TABLE prefs (key TEXT, value);", "", false, -1},
      // The integrity check fails: the file goes aside and a fresh one is made.
      {"a damaged file", nullptr, std::string("SQLite format 3\0", 16) + std::string(4000, 'Z'),
       true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dataDir());
    fs::create_directories(dataDir());
    if (c.sql) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK)
          << sqlite3_errmsg(db);
      ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    } else {
      std::ofstream(dbPath(), std::ios::binary) << c.bytes;
    }
    ASSERT_EQ(OpenFilesUnder(dataDir()), 0);
    {
      LogCapture log;
      Prefs prefs(dataDir().string());
      EXPECT_EQ(prefs.persistent(), c.persistent);
      EXPECT_EQ(prefs.GetInt("from.disk", -1), c.value);
    }
    EXPECT_EQ(OpenFilesUnder(dataDir()), 0);
  }
}

TEST_F(PrefsTest, TheFacadeWorksOnTheStoreOfTheRuntimeThatIsRunning) {
  runtime();
  PlayerPrefs::SetInt("Level", 1);
  {
    // A Runtime started inside this one, on a folder of its own.
    TempDir other;
    RuntimeOptions options = DefaultOptions();
    options.dataDir = (other.path() / "data").string();
    options.cacheDir = (other.path() / "cache").string();
    Runtime inner(options);
    EXPECT_EQ(&Runtime::Get(), &inner);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    PlayerPrefs::SetInt("Level", 2);
    EXPECT_EQ(inner.prefs().GetInt("Level"), 2);
  }
  // When it ends, the facade is back on this Runtime's store, which the inner one left alone.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
  PlayerPrefs::SetInt("Level", 3);
  EXPECT_EQ(runtime().prefs().GetInt("Level"), 3);
}

}  // namespace
}  // namespace ss::test

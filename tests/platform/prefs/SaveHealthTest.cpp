// What could not be saved: failed writes reported through SaveHealth, and the aside files of
// saves cut off by a kill.
#include "platform/prefs/SaveHealth.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/base/AtomicFile.h"
#include "platform/prefs/Prefs.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

// Checks how failed saves are counted and cleared, first by calling SaveHealth with made-up record
// names, then through a preference write that really runs out of room. Both of these need the
// Runtime that the fixture starts, and both follow the list of unsaved records from empty, through
// failures, back to empty. The last test needs no Runtime: it fills a temporary folder with aside
// files named after a dead and a living process id and compares what the sweep removed and what it
// left.
class SaveHealthTest : public RuntimeTest {};

TEST_F(SaveHealthTest, AFailureIsToldOnceAndCountsUntilTheSameRecordIsWritten) {
  runtime();
  std::vector<std::string> told;
  SaveHealth::onFirstFailure().AddListener(
      [&](const std::string& what, const std::string& why) { told.push_back(what + ": " + why); });
  EXPECT_TRUE(SaveHealth::allSaved());
  // The second failure of a.ludex adds nothing: one message for three failures, and each record
  // stands in the unsaved list once.
  SaveHealth::Failed("a.ludex", "No space left on device");
  SaveHealth::Failed("b.ludex", "No space left on device");
  SaveHealth::Failed("a.ludex", "No space left on device");
  EXPECT_EQ(told, std::vector<std::string>{"a.ludex: No space left on device"});
  EXPECT_EQ(SaveHealth::unsaved(), (std::vector<std::string>{"a.ludex", "b.ludex"}));
  // Saving a record that never failed leaves the list as it was; a success clears its own name
  // alone.
  SaveHealth::Saved("c.ludex");
  SaveHealth::Saved("a.ludex");
  EXPECT_EQ(SaveHealth::unsaved(), std::vector<std::string>{"b.ludex"});
  SaveHealth::Saved("b.ludex");
  EXPECT_TRUE(SaveHealth::allSaved());
  // Told once per run, also after everything was saved again.
  SaveHealth::Failed("a.ludex", "No space left on device");
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(SaveHealthTest, APreferenceThatCannotBeWrittenIsUnsavedUntilItIs) {
  runtime();
  PlayerPrefs::SetString("Small", "x");
  ASSERT_TRUE(SaveHealth::allSaved());
  {
    // The limit leaves 4096 bytes beyond the database's present size, so 200,000 bytes cannot fit.
    // It ends with this block, which lets the shorter value below be written.
    FileSizeLimit full(fs::file_size(fs::path(runtime().prefs().path())) + 4096);
    PlayerPrefs::SetString("Big", std::string(200'000, 'b'));
  }
  EXPECT_EQ(SaveHealth::unsaved(), std::vector<std::string>{"preference Big"});
  EXPECT_TRUE(log_.Contains("Preference Big could not be written", LogLevel::Error));
  // The record is named after the key, not the value, so another value written under the same key
  // clears the failure.
  PlayerPrefs::SetString("Big", "small now");
  EXPECT_TRUE(SaveHealth::allSaved());
}

// A process id that surely runs no more: a child that has exited and been reaped.
pid_t DeadPid() {
  // The child leaves through _exit, which skips exit handlers and does not flush the output
  // buffers copied from the test. The parent must reap it: an unreaped child still holds its
  // process id and would look alive.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(StaleAsideFiles, OnlyTheAsideFilesOfProcessesThatAreGoneAreRemoved) {
  TempDir dir;
  const std::string dead = std::to_string(DeadPid());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> stale = {"Zm9v.ludex." + dead + ".tmp",
                                          "device-id." + dead + ".tmp",
                                          "CrossVideos/clip.mp4." + dead + ".tmp"};
  // Each name breaks one condition: the process still runs, there is no process id, the id is not
  // all digits, nothing stands before it, or the file lies two folders down. One folder down, as
  // with CrossVideos, is still swept.
  const std::vector<std::string> kept = {
      "Zm9v.ludex." + alive + ".tmp",  // a save under way in this process
      "Zm9v.ludex.1.tmp",              // init always runs
      "Zm9v.ludex",
      "notes.tmp",
      "notes.12ab.tmp",
      "." + dead + ".tmp",
      "a/b/deep." + dead + ".tmp",  // deeper than the look goes
  };
  for (const auto& name : stale) WriteFile(dir.path() / name, "x");
  for (const auto& name : kept) WriteFile(dir.path() / name, "x");
  // A folder stays even though its name fits the pattern and its process is gone.
  fs::create_directories(dir.path() / ("folder." + dead + ".tmp"));

  std::vector<std::string> removed = atomic_file::RemoveStaleAside(dir.path());
  // Folders are listed in no fixed order, so both lists are sorted before they are compared.
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected = stale;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir.path() / ("folder." + dead + ".tmp")));
}

}  // namespace
}  // namespace ss::test

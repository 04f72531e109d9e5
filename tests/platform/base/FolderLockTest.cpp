/*
 * Checks that a folder has one lock holder at a time, between two objects in one process and
 * between two processes. For the second case a forked child takes the lock, reports over a pipe
 * and sleeps until it is killed, so the parent always meets a holder that is already in place.
 * Failures are told apart by the result of Acquire and by the reason it fills in.
 */
#include "platform/base/FolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using Result = FolderLock::Result;

TEST(FolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  TempDir dir;
  std::string error;
  FolderLock first, second;
  ASSERT_EQ(first.Acquire(dir.str(), error), Result::Locked) << error;
  EXPECT_EQ(second.Acquire(dir.str(), error), Result::HeldElsewhere);
  EXPECT_FALSE(second.held());
  first.Release();
  EXPECT_EQ(second.Acquire(dir.str(), error), Result::Locked) << error;
}

TEST(FolderLockTest, TheLockDiesWithItsProcess) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    FolderLock lock;
    char answer = lock.Acquire(dir.str(), error) == Result::Locked ? 'y' : 'n';
    (void)!::write(ready[1], &answer, 1);
    ::pause();  // held until killed
    ::_exit(0);
  }
  char answer = 0;
  // Blocks until the child has tried the lock; without this wait the parent could get there first.
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  std::string error;
  FolderLock mine;
  EXPECT_EQ(mine.Acquire(dir.str(), error), Result::HeldElsewhere);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child never called Release. Reaping it first matters, since kill returns before the
  // process is surely gone.
  EXPECT_EQ(mine.Acquire(dir.str(), error), Result::Locked) << error;
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FolderLockTest, AFolderThatIsAFileFailsWithTheReason) {
  TempDir dir;
  WriteFile(dir.path() / "file", "x");
  std::string error;
  FolderLock lock;
  EXPECT_EQ(lock.Acquire((dir.path() / "file").string(), error), Result::Failed);
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace ss::test

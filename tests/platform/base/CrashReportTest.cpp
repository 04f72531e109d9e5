// A crash in a process with the crash report installed: a real fault or abort in a child
// process (a death test), then what it left in the log and the cache folder.
#include "platform/base/CrashReport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "platform/base/Log.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

// A write to a page that may only be read: a real SIGSEGV (the sanitizers leave it alone).
[[gnu::noinline]] void WriteToAReadOnlyPage() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

[[gnu::noinline]] void Abort() {
  std::abort();
}

struct CrashCase {
  const char* name;
  int signal;
  void (*crash)();
};

class CrashReportTest : public ::testing::TestWithParam<CrashCase> {
 protected:
  // The child is a fork of this process, so it writes into this test's folder.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  TempDir dir_;
};

TEST_P(CrashReportTest, TheLogGetsTheCallStackStderrANoticeAndTheNextStartTheMarker) {
  const CrashCase& c = GetParam();
  const std::string log = (dir_.path() / "springshot.log").string();
  EXPECT_EXIT(
      {
        Log::OpenFile(log);
        crash::Install(dir_.str(), log);
        Log::Info("before the crash");
        c.crash();
      },
      ::testing::KilledBySignal(c.signal),
      "springshot: crashed with " + std::string(c.name) + "; the call stack is in " + log);
  const std::string text = ReadFile(log);
  const size_t at = text.find("[error] Crashed with " + std::string(c.name) + "; the call stack:");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_LT(text.find("before the crash"), at);
  // One line per frame, "binary(symbol+offset)[address]", more than the handler's own; the
  // test binary's frames among them.
  std::istringstream lines(text.substr(at));
  const std::regex frame(R"(^\S+\(.*\) ?\[0x[0-9a-f]+\]$)");
  int frames = 0, own = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, frame)) continue;
    ++frames;
    own += line.find("_tests(") != std::string::npos;
  }
  EXPECT_GE(frames, 4) << text;
  EXPECT_GE(own, 2) << text;

  EXPECT_EQ(crash::TakeLastCrash(dir_.str()), std::optional<std::string>(c.name));
  EXPECT_EQ(crash::TakeLastCrash(dir_.str()), std::nullopt) << "taken once";
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReportTest,
                         ::testing::Values(CrashCase{"SIGSEGV", SIGSEGV, WriteToAReadOnlyPage},
                                           CrashCase{"SIGABRT", SIGABRT, Abort}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashReportStart, AMarkerLeftBehindIsReportedOnceOnInstall) {
  constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  struct sigaction before[std::size(kSignals)];
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], nullptr, &before[i]);
  TempDir dir;
  LogCapture log;
  WriteFile(dir.path() / crash::kMarkerFile, "SIGBUS\n");
  crash::Install(dir.str(), (dir.path() / "springshot.log").string());
  EXPECT_TRUE(log.Contains("The last run crashed (SIGBUS)", LogLevel::Warning));
  EXPECT_FALSE(fs::exists(dir.path() / crash::kMarkerFile));
  // Without a marker (a clean last run) nothing is said.
  LogCapture again;
  crash::Install(dir.str(), (dir.path() / "springshot.log").string());
  EXPECT_FALSE(again.Contains("The last run crashed"));
  // The test process keeps its own handlers (the sanitizers').
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &before[i], nullptr);
}

}  // namespace
}  // namespace ss::test

// What the game finds beside its executable (the assets, the window's icon), and the log's
// timestamps.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "TestRuntime.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/window/SdlWindowBackend.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

// One row of the layout table. The three C strings are dereferenced to test for emptiness, so a
// row must give "" rather than null where it has nothing to say.
struct AssetsCase {
  const char* what;
  // Made under the temporary folder: "bin/" is the executable's folder; a line with "=" is a
  // file and its text (with @ standing for the temporary folder), any other line a folder.
  std::vector<std::string> layout;
  const char* expected;  // relative to the temporary folder; "" for none
  const char* logged;    // a warning that must be logged, or ""
};

class FindAssetsTest : public ::testing::TestWithParam<AssetsCase> {};

TEST_P(FindAssetsTest, FromTheExecutablesFolder) {
  const AssetsCase& c = GetParam();
  TempDir dir;
  // Made before the lookup so that a warning from it falls within the capture's lifetime.
  LogCapture log;
  // Some layouts put nothing in bin, yet the lookup starts from that folder, so it is made for
  // every case.
  fs::create_directories(dir.path() / "bin");
  for (std::string entry : c.layout) {
    // The first "=" splits the entry, so the text may hold more of them but the path may not.
    // "bin/springshot-assets.txt=" has an empty text and still makes a file, not a folder.
    if (auto eq = entry.find('='); eq != std::string::npos) {
      std::string text = entry.substr(eq + 1);
      // Each pass replaces the first @ left: "@/src/assets" becomes the temporary folder's path
      // followed by "/src/assets".
      for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir.str());
      WriteFile(dir.path() / entry.substr(0, eq), text);
    } else {
      fs::create_directories(dir.path() / entry);
    }
  }
  const std::string found = FindAssetsBeside((dir.path() / "bin").string());
  if (*c.expected) {
    // Only the expected side is normalized, so the result must come back already free of "..": the
    // pointer "../src/assets" has to give src/assets under the temporary folder, not
    // bin/../src/assets.
    EXPECT_EQ(fs::path(found), (dir.path() / c.expected).lexically_normal()) << c.what;
  } else {
    EXPECT_EQ(found, "") << c.what;
  }
  // An empty field skips the check; it does not demand a silent log.
  if (*c.logged) {
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Warning)) << c.what;
  }
}

// The pointer texts end in "\n", "\r\n" or nothing, and none of these endings may become part of
// the folder's path.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindAssetsTest,
    ::testing::Values(
        AssetsCase{"installed", {"share/springshot/Resources"}, "share/springshot", ""},
        AssetsCase{"build tree: the pointer names the source assets",
                   {"src/assets/Resources", "bin/springshot-assets.txt=@/src/assets\n"},
                   "src/assets",
                   ""},
        AssetsCase{"the pointer wins over an install beside it",
                   {"src/assets/Resources", "share/springshot/Resources",
                    "bin/springshot-assets.txt=@/src/assets"},
                   "src/assets",
                   ""},
        AssetsCase{"a relative pointer is read from the executable's folder",
                   {"src/assets/Resources", "bin/springshot-assets.txt=../src/assets\r\n"},
                   "src/assets",
                   ""},
        AssetsCase{
            "a pointer to a folder without Resources falls back to the install",
            {"src/assets", "share/springshot/Resources", "bin/springshot-assets.txt=@/src/assets"},
            "share/springshot",
            "holds no Resources folder"},
        AssetsCase{"an empty pointer and no install: none",
                   {"bin/springshot-assets.txt="},
                   "",
                   "holds no Resources folder"},
        AssetsCase{
            "share/springshot without Resources is no install", {"share/springshot"}, "", ""}));

// Each expected value is the theme folder alone, and the icon's path below it is appended for the
// comparison. The 64x64 case shows that another size is not taken in place of the 128x128 one.
TEST(WindowIcon, TheInstalledThemeThenTheBuildTreesIcons) {
  const std::string png = "128x128/apps/com.pimgames.springshot.png";
  struct Case {
    const char* what;
    std::vector<std::string> files;
    const char* expected;
  } cases[] = {
      {"installed", {"share/icons/hicolor/" + png}, "share/icons/hicolor/"},
      {"build tree", {"bin/icons/hicolor/" + png}, "bin/icons/hicolor/"},
      {"both: the installed one",
       {"share/icons/hicolor/" + png, "bin/icons/hicolor/" + png},
       "share/icons/hicolor/"},
      {"another size only", {"share/icons/hicolor/64x64/apps/com.pimgames.springshot.png"}, ""},
      {"none", {}, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directories(dir.path() / "bin");
    for (const std::string& file : c.files) WriteFile(dir.path() / file, "png");
    const std::string found = WindowIconFileBeside((dir.path() / "bin").string());
    if (*c.expected) {
      // Compared as text, not as paths, so the spelling must match exactly, separators included.
      EXPECT_EQ(found, (dir.path() / c.expected / png).string()) << c.what;
    } else {
      EXPECT_EQ(found, "") << c.what;
    }
  }
}

// Runs against the real test binary, so it depends on the build making the default lookup lead to
// SPRINGSHOT_ASSETS_DIR.
TEST(RunningExecutable, TheTestBinaryFindsTheSourceTreesAssets) {
  EXPECT_FALSE(App::ExecutableFolder().empty());
  EXPECT_EQ(fs::path(App::DefaultAssetsPath()), fs::path(SPRINGSHOT_ASSETS_DIR));
}

TEST(LogTimestamps, EveryLineOfTheFileCarriesTheLevelThenTheLocalTime) {
  TempDir dir;
  const fs::path file = dir.path() / "game.log";
  ASSERT_TRUE(Log::OpenFile(file.string()));
  Log::Warning("stamped line");
  Log::OpenFile("");
  const std::string text = ReadFile(file);
  // The moment of writing is not known here, so only the stamp's shape is checked; the next test
  // checks exact values.
  EXPECT_TRUE(std::regex_search(
      text, std::regex(R"(^\[warning\] \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} stamped line\n)")))
      << text;
}

TEST(LogTimestamps, MillisecondsAndTheDateComeFromTheMoment) {
  using namespace std::chrono;
  // 2026-12-22 22:00:00 UTC plus 7 ms, read in UTC so the text is fixed.
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the text getenv returned. Afterwards the old pointer is
  // only tested for null, which tells an unset TZ from an empty one.
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the changed TZ before any time is converted.
  tzset();
  const system_clock::time_point moment = system_clock::from_time_t(1797976800) + 7ms;
  EXPECT_EQ(Log::Timestamp(moment), "2026-12-22 22:00:00.007");
  // 7 ms + 993 ms is a full second, so the seconds go up to 01 and the milliseconds return to 000.
  EXPECT_EQ(Log::Timestamp(moment + 993ms), "2026-12-22 22:00:01.000");
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // Applies the restored zone, so later tests in this process do not stay in UTC.
  tzset();
}

}  // namespace
}  // namespace ss::test

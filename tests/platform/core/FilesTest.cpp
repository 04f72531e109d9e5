/*
 * Checks the file and text helpers that other code builds on: reading a file under a size limit,
 * writing a PNG, choosing the XDG folders and handling ASCII text. Most tests walk a table of
 * cases and work in a temporary folder of their own. The failing cases check the wording of the
 * reason as well as the failure, and those for PNG also check that no partial file stays behind.
 */
#include "platform/base/Files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TestRuntime.h"
#include "platform/base/Strings.h"
#include "platform/codec/PngFile.h"
#include "platform/core/LauncherFixture.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

// Looks the home folder up by user id and ignores HOME, so the tests can expect it when HOME is of
// no use. Empty when the user has no entry or the entry no folder.
std::string PasswdHome() {
  passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(ReadFile, GivesTheBytesOrSaysWhyNot) {
  TempDir dir;
  // The explicit length keeps the bytes after the NUL. The line ending and the 0xff byte must come
  // back untouched as well.
  const std::string binary("a\0b\r\n\xff", 6);
  WriteFile(dir.path() / "binary", binary);
  WriteFile(dir.path() / "empty", "");
  WriteFile(dir.path() / "ten", std::string(10, 'x'));
  fs::create_directories(dir.path() / "folder");
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    // The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9.
    std::uintmax_t limit;
    std::optional<std::string> bytes;  // nullopt: fails
    std::string reason;                // a part of the reason
  };
  const Case cases[] = {
      {"binary", files::kNoLimit, binary, ""},
      {"empty", files::kNoLimit, std::string(), ""},
      {"ten", 10, std::string(10, 'x'), ""},
      {"ten", 9, std::nullopt, "ten is 10 bytes, over the limit of 9"},
      {"missing", files::kNoLimit, std::nullopt, "missing could not be read: No such file"},
      {"folder", files::kNoLimit, std::nullopt, "folder is not a plain file"},
      // A FIFO with no writer is refused at once instead of waiting for one.
      {"fifo", files::kNoLimit, std::nullopt, "fifo is not a plain file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
    // Starts as true so that a read which leaves the flag untouched is caught in the cases that
    // expect false.
    bool overLimit = true;
    auto read = files::ReadFile(dir.path() / c.name, c.limit, &overLimit);
    ASSERT_EQ(read.ok(), c.bytes.has_value()) << read.error();
    EXPECT_EQ(overLimit, c.reason.find("over the limit") != std::string::npos);
    if (c.bytes) {
      EXPECT_EQ(*read, *c.bytes);
    } else {
      // The reason opens with the full path, so joining the folder and the expected text gives one
      // string to look for: "missing could not be read: ..." becomes "<folder>/missing could not
      // be read: ...".
      EXPECT_NE(read.error().find((dir.path() / c.reason).string()), std::string::npos)
          << read.error();
    }
  }
}

TEST(ReadFile, UnreadableFileFailsWithTheReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const fs::path file = dir.path() / "locked";
  WriteFile(file, "secret");
  fs::permissions(file, fs::perms::none);
  auto read = files::ReadFile(file);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), file.string() + " could not be read: Permission denied");
}

TEST(PngWrite, WritesAPictureThatReadsBack) {
  TempDir dir;
  // Three bytes per pixel and no alpha, the layout named by the last argument of Write.
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};  // 2 x 2
  const std::string file = (dir.path() / "rgb.png").string();
  auto written = png::Write(file, rgb, 2, 2, 3);
  ASSERT_TRUE(written) << written.error();
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(png::Read(file, back, w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // Read gives four channels whatever was written: the 12 bytes come back as 16, with an alpha of
  // 255 put after each pixel.
  const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,  255, 0,  255,
                                     0,   0, 255, 255, 10, 20,  30, 255};
  EXPECT_EQ(back, rgba);
  // No file is left aside.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PngWrite, FailsWithAReasonAndLeavesNothingBehind) {
  TempDir dir;
  // 64 bytes, enough for 4 x 4 pixels of four channels. Width 5 would need 5 * 4 * 4 = 80 and is
  // refused; two channels need only 32, so there it is the layout that is refused.
  const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
  fs::create_directories(dir.path() / "locked");
  // Without the write right no file can be made inside, while the execute right still lets
  // fs::exists look up a path in the folder.
  fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* name;
    fs::path file;
    int width, channels;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder that does not exist", dir.path() / "missing" / "p.png", 4, 4,
       "No such file or directory"},
      {"a read-only folder", dir.path() / "locked" / "p.png", 4, 4, "Permission denied"},
      // sysfs takes no new files, not even from root.
      {"a read-only file system", "/sys/springshot-test.png", 4, 4, "cannot create"},
      {"fewer bytes than the picture needs", dir.path() / "short.png", 5, 4, "no picture to write"},
      {"an unknown pixel layout", dir.path() / "two.png", 4, 2, "no picture to write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (geteuid() == 0 && std::string(c.reason) == "Permission denied") continue;  // root writes
    auto written = png::Write(c.file.string(), rgba, c.width, 4, c.channels);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(c.reason), std::string::npos) << written.error();
    EXPECT_FALSE(fs::exists(c.file));
  }
  fs::permissions(dir.path() / "locked", fs::perms::owner_all);
  // Looks at the whole folder because a leftover under another name would escape the check on
  // c.file.
  EXPECT_TRUE(fs::is_empty(dir.path() / "locked"));
}

TEST(XdgFolder, OneRuleForEveryEnvironment) {
  TempDir dir;
  const std::string root = dir.str();
  const std::string passwdHome = PasswdHome();
  // With an empty home the two password database cases would expect folders directly under the
  // root.
  ASSERT_FALSE(passwdHome.empty());
  struct Case {
    const char* name;
    // No value means the variable is not set at all, which is a different case from set but empty;
    // both must lead to the default under the home folder.
    std::optional<std::string> xdgData, xdgCache, home;
    std::string expectData, expectCache;
  };
  const Case cases[] = {
      {"absolute xdg values", root + "/xd", root + "/xc", root + "/home", root + "/xd",
       root + "/xc"},
      {"unset xdg values", std::nullopt, std::nullopt, root + "/home", root + "/home/.local/share",
       root + "/home/.cache"},
      {"empty xdg values", "", "", root + "/home", root + "/home/.local/share",
       root + "/home/.cache"},
      {"relative xdg values are ignored", "xd", "./xc", root + "/home", root + "/home/.local/share",
       root + "/home/.cache"},
      {"no HOME: the password database", std::nullopt, std::nullopt, std::nullopt,
       passwdHome + "/.local/share", passwdHome + "/.cache"},
      {"relative HOME: the password database", std::nullopt, std::nullopt, "home",
       passwdHome + "/.local/share", passwdHome + "/.cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvGuard env;
    env.Set("XDG_DATA_HOME", c.xdgData);
    env.Set("XDG_CACHE_HOME", c.xdgCache);
    env.Set("HOME", c.home);
    EXPECT_EQ(files::XdgDataHome(), c.expectData);
    EXPECT_EQ(files::XdgCacheHome(), c.expectCache);
    // The general form, given the variable and the default below the home folder, must agree with
    // the named function.
    EXPECT_EQ(files::XdgFolder("XDG_DATA_HOME", ".local/share"), c.expectData);
  }
}

TEST(Strings, TrimLowerAndCaselessEqualityWorkOnAsciiOnly) {
  struct Case {
    std::string text, trimmed, lower;
  };
  // Trim touches only the ends and Lower leaves white space alone. The last case ends in a
  // no-break space (C2 A0), which is not ASCII and therefore stays.
  const Case cases[] = {
      {"", "", ""},
      {" \t\r\n\v\f", "", " \t\r\n\v\f"},
      {"  Set Volume\r\n", "Set Volume", "  set volume\r\n"},
      {"ABC xyz 09_-", "ABC xyz 09_-", "abc xyz 09_-"},
      // Bytes of other characters are kept as they are, in every locale.
      {"\xC3\x84pfel \xC2\xA0", "\xC3\x84pfel \xC2\xA0", "\xC3\x84pfel \xC2\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Trim(c.text), c.trimmed);
    EXPECT_EQ(Lower(c.text), c.lower);
    EXPECT_TRUE(EqualsIgnoringCase(c.text, c.lower));
  }
  EXPECT_TRUE(EqualsIgnoringCase("Content-Length", "content-LENGTH"));
  // One letter short: a matching beginning is not enough.
  EXPECT_FALSE(EqualsIgnoringCase("Content-Length", "Content-Lengt"));
  EXPECT_FALSE(EqualsIgnoringCase("\xC3\x84", "\xC3\xA4"));  // Ä and ä are not ASCII
  EXPECT_FALSE(EqualsIgnoringCase("a", "b"));
}

}  // namespace
}  // namespace ss::test

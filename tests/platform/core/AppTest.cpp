/*
 * Checks the services App offers a game: its data and cache folders, opening addresses, the device
 * id, memory figures and quitting. Options and environment variables are set before Start, since
 * the runtime makes its folders while starting; the static App calls then answer for the running
 * runtime. Addresses go to a replaced opener or a recording launcher, so no browser is started.
 * DeviceIdFrom is also called directly with made-up machine id files, which keeps those tests
 * independent of the host.
 */
#include "platform/core/App.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "TestRuntime.h"
#include "platform/core/LauncherFixture.h"
#include "platform/core/Runtime.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

// Both conditions are needed: the length alone would accept other characters, and the search alone
// would accept an empty string. Capital letters fail.
bool IsLowerHex32(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class AppTest : public RuntimeTest {};

// Each case also fills in lower-ranking sources where it can, so the result shows which one wins.
// The program's own variables are used as they stand, while the XDG and home folders get
// "springshot" appended. Empty variables count as unset, as the last case shows.
TEST_F(AppTest, FolderComesFromOptionsThenEnvironmentThenXdg) {
  const std::string root = dir_.str();
  struct Case {
    const char* name;
    bool fromOptions;
    std::optional<std::string> springshotData, springshotCache, xdgData, xdgCache, home;
    std::string expectData, expectCache;
  };
  const Case cases[] = {
      {"options win over everything", true, root + "/env-d", root + "/env-c", root + "/xd",
       root + "/xc", root + "/home", root + "/opt/data", root + "/opt/cache"},
      {"environment", false, root + "/env-d", root + "/env-c", root + "/xd", root + "/xc",
       root + "/home", root + "/env-d", root + "/env-c"},
      {"xdg folders", false, std::nullopt, std::nullopt, root + "/xd", root + "/xc", root + "/home",
       root + "/xd/springshot", root + "/xc/springshot"},
      {"home defaults", false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       root + "/home", root + "/home/.local/share/springshot", root + "/home/.cache/springshot"},
      {"relative xdg values are ignored", false, "", "", "relative/xd", "relative/xc",
       root + "/home", root + "/home/.local/share/springshot", root + "/home/.cache/springshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvGuard env;
    env.Set("SPRINGSHOT_DATA_DIR", c.springshotData);
    env.Set("SPRINGSHOT_CACHE_DIR", c.springshotCache);
    env.Set("XDG_DATA_HOME", c.xdgData);
    env.Set("XDG_CACHE_HOME", c.xdgCache);
    env.Set("HOME", c.home);
    RuntimeOptions options = DefaultOptions();
    // An empty option means not given, which lets the environment decide.
    options.dataDir = c.fromOptions ? root + "/opt/data" : "";
    options.cacheDir = c.fromOptions ? root + "/opt/cache" : "";
    Start(options);
    EXPECT_EQ(App::persistentDataPath(), c.expectData);
    EXPECT_EQ(App::temporaryCachePath(), c.expectCache);
    EXPECT_TRUE(fs::is_directory(c.expectData));
    EXPECT_TRUE(fs::is_directory(c.expectCache));
    // Ends this runtime while the case's environment is still in place, before the next case sets
    // its own.
    runtime_.reset();
  }
}

// A regular file stands where the parent folder would have to be, so creating the folder must fail
// whatever the user's rights. The runtime still starts and counts its three frames.
TEST_F(AppTest, FolderThatCannotBeMadeIsLoggedAndTheGameCarriesOn) {
  std::ofstream(dir_.path() / "file") << "x";
  RuntimeOptions options = DefaultOptions();
  options.cacheDir = (dir_.path() / "file" / "cache").string();
  Start(options);
  EXPECT_TRUE(
      log_.Contains("Cache folder " + options.cacheDir + " could not be created", LogLevel::Error));
  RunFrames(3);
  EXPECT_EQ(runtime().time().frameCount, 3u);
}

TEST_F(AppTest, OpenUrlLetsOnlyWebAndStoreAddressesThrough) {
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/path?q=1#top", true},
      {"market://details?id=com.pimgames.springshot", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"https://example.com/a b\"c'd;$(touch x)`id`", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"", false},
      {"example.com", false},
      {"://example.com", false},
      {"-https://example.com", false},
      {"https:", false},
      {"https://", false},
      {"https:example.com", false},
      {"https://example.com/\nfile:///etc/passwd", false},
  };
  runtime();
  std::vector<std::string> opened;
  // Stands in for the real launch and reports success, so OpenURL's result depends on the address
  // check alone.
  runtime().app().SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE("url: " + c.url);
    opened.clear();
    // A capture for each case keeps a warning about an earlier address from satisfying this one's
    // check.
    LogCapture log;
    EXPECT_EQ(App::OpenURL(c.url), c.allowed);
    if (c.allowed) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
      ASSERT_FALSE(runtime().app().openedUrls().empty());
      EXPECT_EQ(runtime().app().openedUrls().back(), c.url);
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(log.Contains("OpenURL refused", LogLevel::Warning));
    }
  }
}

TEST_F(AppTest, WithADisplayTheLauncherGetsTheAddressAsOneArgument) {
  EnvGuard env;
  Start(WithDisplay(env, DefaultOptions()));
  runtime().app().SetUrlLauncher(RecordingLauncher(dir_.path()).string());
  // Holds a space, quotes and two touch commands. If a shell interpreted the address, it would be
  // split or would leave the files looked for below.
  const std::string url = "https://example.com/a b\"c'd;$(touch " + dir_.str() + "/pwned)`touch " +
                          dir_.str() + "/pwned2`&x=1";

  ASSERT_TRUE(App::OpenURL(url));
  // The recording has the number of arguments on its first line and the argument itself after it.
  EXPECT_EQ(LauncherArguments(dir_.path()), "1\n" + url);
  EXPECT_FALSE(fs::exists(dir_.path() / "pwned"));
  EXPECT_FALSE(fs::exists(dir_.path() / "pwned2"));
}

TEST_F(AppTest, HeadlessOpenUrlOnlyLogsAndStartsNothing) {
  EnvGuard env;
  // A display variable alone does not lead to a launch; the runtime here is headless by its
  // options.
  env.Set("DISPLAY", ":99");
  runtime().app().SetUrlLauncher(RecordingLauncher(dir_.path()).string());
  EXPECT_TRUE(App::OpenURL("https://example.com/store"));
  EXPECT_TRUE(log_.Contains("https://example.com/store", LogLevel::Info));
  // With no child process at all, waitpid returns -1 and sets ECHILD; a launcher still running
  // would give 0. Clearing errno first keeps an old value from passing the check.
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_EQ(runtime().app().openedUrls(), std::vector<std::string>{"https://example.com/store"});
}

TEST_F(AppTest, MissingLauncherIsReportedNotThrown) {
  EnvGuard env;
  Start(WithDisplay(env, DefaultOptions()));
  runtime().app().SetUrlLauncher((dir_.path() / "no-such-launcher").string());
  EXPECT_FALSE(App::OpenURL("https://example.com"));
  EXPECT_TRUE(log_.Contains("Could not start", LogLevel::Error));
}

// Two runtimes started one after the other with the same options must agree on the id.
TEST_F(AppTest, DeviceIdIsStableAcrossRuns) {
  Start(DefaultOptions());
  std::string first = App::deviceUniqueIdentifier();
  EXPECT_TRUE(IsLowerHex32(first)) << first;
  Start(DefaultOptions());
  EXPECT_EQ(App::deviceUniqueIdentifier(), first);

  // With a machine id the data folder plays no part.
  if (ReadFile("/etc/machine-id").size() > 1 || ReadFile("/var/lib/dbus/machine-id").size() > 1) {
    // Only the data folder differs from the first runs, so an equal id shows that it does not come
    // from there.
    RuntimeOptions other = DefaultOptions();
    other.dataDir = (dir_.path() / "other-data").string();
    Start(other);
    EXPECT_EQ(App::deviceUniqueIdentifier(), first);
  }
}

// A missing file is passed over for the next in the list, so the first two calls give the same id.
// Changing either the user number or the machine id changes the result. No device-id file is
// written when a machine id was found.
TEST_F(AppTest, DeviceIdDependsOnMachineAndUser) {
  fs::path a = dir_.path() / "machine-a", b = dir_.path() / "machine-b";
  std::ofstream(a) << "3d1219c7c4c5404aaa1f6d2a48adfda4\n";
  std::ofstream(b) << "0f0e0d0c0b0a09080706050403020100\n";
  fs::path missing = dir_.path() / "missing";
  std::string id = DeviceIdFrom({missing.string(), a.string()}, 1000, dir_.str());
  EXPECT_TRUE(IsLowerHex32(id)) << id;
  EXPECT_EQ(DeviceIdFrom({a.string()}, 1000, dir_.str()), id);
  EXPECT_NE(DeviceIdFrom({a.string()}, 1001, dir_.str()), id);
  EXPECT_NE(DeviceIdFrom({b.string()}, 1000, dir_.str()), id);
  EXPECT_EQ(id.find("3d1219c7"), std::string::npos);  // the raw machine id is not exposed
  EXPECT_FALSE(fs::exists(dir_.path() / "device-id"));
}

// A file holding only a line break counts as no machine id, just like a missing one. The id is
// then stored in the data folder, and the second call returns it from there.
TEST_F(AppTest, WithoutMachineIdAStoredIdIsMadeOnceAndKept) {
  fs::path empty = dir_.path() / "empty-machine-id";
  std::ofstream(empty) << "\n";
  fs::path data = dir_.path() / "d";
  fs::create_directories(data);
  std::string id =
      DeviceIdFrom({empty.string(), (dir_.path() / "missing").string()}, 0, data.string());
  EXPECT_TRUE(IsLowerHex32(id)) << id;
  EXPECT_EQ(ReadFile(data / "device-id"), id + "\n");
  EXPECT_EQ(DeviceIdFrom({empty.string()}, 0, data.string()), id);

  // The stored text is not 32 hex digits, so it is replaced by a new id that is written back, not
  // returned as it is.
  std::ofstream(data / "device-id") << "garbage\n";
  std::string fresh = DeviceIdFrom({}, 0, data.string());
  EXPECT_TRUE(IsLowerHex32(fresh));
  EXPECT_EQ(ReadFile(data / "device-id"), fresh + "\n");
}

// The bounds are loose because the real figures differ between machines and runs.
TEST_F(AppTest, MemoryFiguresComeFromTheSystem) {
  int total = App::systemMemorySize();
  int used = App::usedMemorySize();
  EXPECT_GT(total, 16);
  EXPECT_GT(used, 0);
  EXPECT_LT(used, total);
}

TEST_F(AppTest, QuitStopsTheFrameLoop) {
  RunFrames(2);
  App::Quit();
  EXPECT_TRUE(runtime().quitRequested());
  // These five frames must not count: the total stays at the two run before Quit.
  RunFrames(5);
  EXPECT_EQ(runtime().time().frameCount, 2u);
}

}  // namespace
}  // namespace ss::test

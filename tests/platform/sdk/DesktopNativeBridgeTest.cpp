/*
 * Checks how the desktop stands in for phone intents. A view intent goes through the app's URL
 * opening, where its address is either recorded in openedUrls or refused with a warning; a send
 * intent becomes a JSON line in the data folder plus a log entry; an unknown action is refused.
 * The bridges are mostly built directly on the app's data path, and the last test checks the one
 * the slot creates by itself.
 */
#include "platform/sdk/DesktopNativeBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/core/LauncherFixture.h"
#include "platform/sdk/ScriptedNativeBridge.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

// Fills the intent by position: action, address, target package, then two fields left empty.
Intent View(const std::string& uri, const std::string& package = "") {
  return {intent::kActionView, uri, package, "", {}};
}

class DesktopNativeBridgeTest : public RuntimeTest {
 protected:
  const std::vector<std::string>& opened() { return runtime().app().openedUrls(); }
};

TEST_F(DesktopNativeBridgeTest, ViewIntentsOpenWebAndStoreAddressesAsTheyStand) {
  DesktopNativeBridge bridge(runtime().app().dataPath());
  const std::vector<std::string> urls = {
      "http://example.com/a?b=c",
      "https://play.google.com/store/apps/details?id=com.pimgames.springshot",
      "market://details?id=com.pimgames.springshot", "HTTPS://EXAMPLE.COM/"};
  for (const std::string& url : urls) EXPECT_TRUE(bridge.StartActivity(View(url))) << url;
  // Order and spelling are both kept. The upper-case address shows that the scheme is matched
  // without regard to case and the text is not normalised.
  EXPECT_EQ(opened(), urls);
}

TEST_F(DesktopNativeBridgeTest, ViewIntentsOfOtherSchemesAreRefused) {
  DesktopNativeBridge bridge(runtime().app().dataPath());
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x",
                          "intent://scan/#Intent;scheme=zxing;end", "$(touch /tmp/x)",
                          "; xdg-open https://example.com", ""}) {
    // A fresh capture per address, so a warning from an earlier round cannot satisfy a later one.
    LogCapture log;
    EXPECT_FALSE(bridge.StartActivity(View(url))) << url;
    EXPECT_TRUE(log.Contains("OpenURL refused", LogLevel::Warning)) << url;
  }
  EXPECT_TRUE(opened().empty());
}

TEST_F(DesktopNativeBridgeTest, ShellCharactersInAnAddressNeverReachAShell) {
  EnvGuard env;
  Start(WithDisplay(env, DefaultOptions()));
  // The launcher is replaced before the bridge opens anything, so the test can read back what
  // would have been started.
  runtime().app().SetUrlLauncher(RecordingLauncher(dir_.path()).string());
  const std::string url = "https://example.com/?q=';touch " + dir_.str() + "/pwned;'&x=$(touch " +
                          dir_.str() + "/pwned2)|`touch " + dir_.str() + "/pwned3`";

  DesktopNativeBridge bridge(runtime().app().dataPath());
  ASSERT_TRUE(bridge.StartActivity(View(url, "com.android.vending")));
  // The whole address arrives as it was given, quotes, spaces and all, and the target package adds
  // nothing to it. Had a shell parsed the text, the touch commands would have left the files
  // looked for below.
  EXPECT_EQ(LauncherArguments(dir_.path()), "1\n" + url);
  for (const char* name : {"pwned", "pwned2", "pwned3"})
    EXPECT_FALSE(fs::exists(dir_.path() / name));
}

TEST_F(DesktopNativeBridgeTest, ATargetPackageIsLoggedAndTheAddressStillOpens) {
  DesktopNativeBridge bridge(runtime().app().dataPath());
  EXPECT_TRUE(bridge.StartActivity(View("market://details?id=x.y", "com.android.vending")));
  EXPECT_TRUE(log_.Contains("meant for com.android.vending: market://details?id=x.y"));
  EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=x.y"});
}

TEST_F(DesktopNativeBridgeTest, SendIntentsWriteTheTextToTheDataFolderAndTheLog) {
  DesktopNativeBridge bridge(runtime().app().dataPath());
  ASSERT_TRUE(bridge.StartActivity(Intent::Send("Springshot", "I reached level 12!")));
  ASSERT_TRUE(bridge.StartActivity(Intent::Send("", "second")));
  EXPECT_EQ(bridge.sharedPath(),
            fs::path(runtime().app().dataPath()) / DesktopNativeBridge::kSharedFile);
  std::string text = ReadFile(bridge.sharedPath());
  auto newline = text.find('\n');
  // The file holds one JSON object per line. The first newline separates the two shares, so the
  // second was appended and did not overwrite the first.
  ASSERT_NE(newline, std::string::npos);
  auto first = nlohmann::json::parse(text.substr(0, newline));
  EXPECT_EQ(first["title"], "Springshot");
  EXPECT_EQ(first["text"], "I reached level 12!");
  // Parsing the whole remainder also proves that nothing but one record follows, since the parser
  // rejects trailing content.
  EXPECT_EQ(nlohmann::json::parse(text.substr(newline + 1))["text"], "second");
  EXPECT_TRUE(log_.Contains("shared \"Springshot\": I reached level 12!", LogLevel::Info));
}

TEST_F(DesktopNativeBridgeTest, TheDesktopHasNoVibratorNoSdkLevelAndHandlesNoOtherIntent) {
  DesktopNativeBridge bridge(runtime().app().dataPath());
  // Callers have to expect null here.
  EXPECT_EQ(bridge.VibratorService(), nullptr);
  EXPECT_EQ(bridge.SdkLevel(), 0);
  EXPECT_FALSE(bridge.StartActivity({"android.intent.action.DIAL", "tel:123", "", "", {}}));
  EXPECT_TRUE(
      log_.Contains("nothing handles the intent android.intent.action.DIAL", LogLevel::Warning));
}

TEST_F(DesktopNativeBridgeTest, TheSlotMakesTheDesktopBridge) {
  runtime();
  EXPECT_EQ(NativeBridge::Find(), nullptr);
  EXPECT_NE(dynamic_cast<DesktopNativeBridge*>(&NativeBridge::Get()), nullptr);
  auto& scripted = NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
  EXPECT_EQ(&NativeBridge::Get(), &scripted);
}

}  // namespace
}  // namespace ss::test

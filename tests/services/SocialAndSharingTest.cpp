/*
 * Checks which address or Android intent each store and sharing call produces. With a scripted
 * bridge the intents are recorded in started; without one, the addresses end up in the app's list
 * of opened URLs.
 */
#include "services/SocialAndSharing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/sdk/ScriptedNativeBridge.h"

namespace ss::test {
namespace {

class SocialAndSharingTest : public RuntimeTest {
 protected:
  // Must be called before the code under test, since only intents started after the bridge is
  // installed are recorded.
  ScriptedNativeBridge& Scripted() {
    runtime();
    return NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
  }
  const std::vector<std::string>& opened() { return runtime().app().openedUrls(); }
};

TEST_F(SocialAndSharingTest, OpenPageOpensTheStoreWebPageOfThisApp) {
  runtime();
  SocialAndSharing::OpenPage();
  EXPECT_EQ(opened(), std::vector<std::string>{
                          "https://play.google.com/store/apps/details?id=com.pimgames.springshot"});
}

TEST_F(SocialAndSharingTest, RateUsSendsTheMarketAddressToTheStoreApp) {
  ScriptedNativeBridge& bridge = Scripted();
  SocialAndSharing::RateUs();
  ASSERT_EQ(bridge.started.size(), 1u);
  EXPECT_EQ(bridge.started[0].action, "android.intent.action.VIEW");
  EXPECT_EQ(bridge.started[0].data, "market://details?id=com.pimgames.springshot");
  EXPECT_EQ(bridge.started[0].package, "com.android.vending");
}

TEST_F(SocialAndSharingTest, OnTheDesktopRateUsOpensTheMarketAddress) {
  runtime();
  // The same call as with the bridge, but with no bridge to take an intent, the market address is
  // opened as a plain URL and no package is involved.
  SocialAndSharing::RateUs();
  EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=com.pimgames.springshot"});
}

TEST_F(SocialAndSharingTest, SetViewTargetsAPackageOnlyWhenItsNameHasAFullStop) {
  Scripted();
  struct Case {
    std::string packName;
    std::string expected;
  };
  // A full stop anywhere is enough, even at the end as in "a.". Without one the package stays
  // empty, so the intent is not tied to one app, but the address is still set.
  const Case cases[] = {
      {"com.android.vending", "com.android.vending"}, {"vending", ""}, {"", ""}, {"a.", "a."}};
  for (const Case& c : cases) {
    SocialAndSharing::IntentClass built;
    built.SetView(c.packName, "https://example.com/x");
    EXPECT_EQ(built.iObject.package, c.expected) << c.packName;
    EXPECT_EQ(built.iObject.data, "https://example.com/x");
  }
}

TEST_F(SocialAndSharingTest, SetSendStartsAPlainTextShare) {
  ScriptedNativeBridge& bridge = Scripted();
  SocialAndSharing::IntentClass().SetSend("Springshot", "Level 12!").Start();
  ASSERT_EQ(bridge.started.size(), 1u);
  // The whole intent is compared with the one Intent::Send builds. The literal checks below also
  // catch a change inside Intent::Send itself, which would alter both sides here.
  EXPECT_EQ(bridge.started[0], Intent::Send("Springshot", "Level 12!"));
  EXPECT_EQ(bridge.started[0].extras.at("android.intent.extra.TEXT"), "Level 12!");
  EXPECT_EQ(bridge.started[0].type, "text/plain");
}

}  // namespace
}  // namespace ss::test

/*
 * Calls the static analytics facade and checks what arrives at the other end: events, registered
 * lists and custom dimensions on a recording service, tokens on a recording attribution double,
 * and lines in the captured log. The fixture installs both doubles before it runs the start-up
 * hook, so the facade's first calls land on them. Remote values are then fed through the service
 * double, which drives the typed reads, the group dimension and the handler. The last test leaves
 * the doubles out and follows a served group from a file on disk to the written event lines.
 */
#include "analytics/PimAnalytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "config/PimConfig.h"
#include "platform/core/App.h"
#include "platform/sdk/LocalAnalytics.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "platform/sdk/RecordingAttribution.h"

namespace ss::test {
namespace {

using Strings = std::vector<std::string>;

class PimAnalyticsTest : public RuntimeTest {
 protected:
  // The doubles in the slots, then the start-up hook's work.
  void SetUp() override {
    runtime();
    // Use takes ownership and returns the installed double, so the pointer kept here only borrows
    // it. Both slots must be filled before the hook below, or its initialise and dimension calls
    // would not be on these records.
    sdk = &Analytics::Use(std::make_unique<RecordingAnalytics>());
    attribution = &Attribution::Use(std::make_unique<RecordingAttribution>());
    PimAnalytics::OnRuntimeInitialized();
  }
  bool LoggedRemoteLine() const { return log_.Contains("GameAnalytics remote config"); }

  RecordingAnalytics* sdk = nullptr;
  RecordingAttribution* attribution = nullptr;
};

TEST_F(PimAnalyticsTest, StartUpInitialisesTheServiceAndRegistersTheDimensionValues) {
  auto object = GameObject::Find("PimAnalytics");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->persistent());
  auto mono = object->GetComponent<PimAnalytics::PimAnalyticsMono>();
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->ExecutionOrder(), -9999);

  EXPECT_EQ(sdk->initializeCount, 1);
  // The settings list counts from 0 while the facade and dimensionCalls count from 1: index 0
  // holds the values of dimension 1, and index 2 stays empty because start-up registers nothing
  // for dimension 3.
  EXPECT_EQ(sdk->settings().customDimensions[0],
            (Strings{"group_0", "group_1", "group_2", "group_3", "group_4"}));
  EXPECT_EQ(sdk->settings().customDimensions[1],
            (Strings{"Bazaar", "Myket", "Google", "Instant", "IOS"}));
  EXPECT_TRUE(sdk->settings().customDimensions[2].empty());
  // Start-up sets dimension 2 only, to a value from that dimension's list; dimension 1 is set when
  // a group is read.
  ASSERT_EQ(sdk->dimensionCalls.size(), 1u);
  EXPECT_EQ(sdk->dimensionCalls[0].index, 2);
  EXPECT_EQ(sdk->dimensionCalls[0].refusal, "");
  EXPECT_EQ(sdk->customDimension(2), "Google");

  PimAnalytics::OnRuntimeInitialized();
  EXPECT_EQ(sdk->initializeCount, 1);
}

TEST_F(PimAnalyticsTest, RegisteringADimensionValueTwiceKeepsOneEntry) {
  PimAnalytics::ValidateCustomeDimension(3, "season_1");
  PimAnalytics::ValidateCustomeDimension(3, "season_1");
  PimAnalytics::ValidateCustomeDimension(3, "Season_1");
  PimAnalytics::ValidateCustomeDimension(1, "group_2");
  EXPECT_EQ(sdk->settings().customDimensions[2], (Strings{"season_1", "Season_1"}));
  EXPECT_EQ(sdk->settings().customDimensions[0].size(), 5u);
  PimAnalytics::ValidateCustomeDimension(4, "x");
  EXPECT_TRUE(log_.Contains("custom dimension 4 does not exist", LogLevel::Warning));
}

TEST_F(PimAnalyticsTest, DesignEventIds) {
  struct Case {
    std::function<void()> send;
    std::string id;
    std::optional<float> value;
  };
  // The Cross calls turn a title into the last part of the id by removing each space, inside and
  // at the ends, and lowering the case: " Big  JUMP 2 " becomes BigJUMP2, then bigjump2. They also
  // send the value 1, where the plain design events send none.
  const std::vector<Case> cases = {
      {[] { PimAnalytics::Design::NewEvent("gdpr", "show"); }, "gdpr:show", std::nullopt},
      {[] { PimAnalytics::Design::NewEvent("gdpr", "withdraw"); }, "gdpr:withdraw", std::nullopt},
      {[] { PimAnalytics::Design::NewEvent("internet", "offline"); }, "internet:offline",
       std::nullopt},
      {[] { PimAnalytics::Ad::Cross::Show("Voro Riz"); }, "ad:cross:show:vororiz", 1.0f},
      {[] { PimAnalytics::Ad::Cross::Clicked(" Big  JUMP 2 "); }, "ad:cross:clicked:bigjump2",
       1.0f},
      // Only spaces go; other characters are part of the name.
      {[] { PimAnalytics::Ad::Cross::Show("Ball_Run\t3"); }, "ad:cross:show:ball_run\t3", 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    sdk->designEvents.clear();
    c.send();
    ASSERT_EQ(sdk->designEvents.size(), 1u);
    EXPECT_EQ(sdk->designEvents[0].id, c.id);
    EXPECT_EQ(sdk->designEvents[0].value, c.value);
  }
}

TEST_F(PimAnalyticsTest, ACrossEventWithoutANameSendsNothing) {
  PimAnalytics::Ad::Cross::Show("");
  PimAnalytics::Ad::Cross::Clicked("");
  EXPECT_TRUE(sdk->designEvents.empty());
  EXPECT_EQ(log_.Count("needs the video's name"), 2);
}

TEST_F(PimAnalyticsTest, ValuesBeforeTheServiceIsReadyAreTheDefaultsSilently) {
  // SetRemoteConfigs stores the values without making the service ready, unlike ServeRemoteConfigs
  // in the tests below. The stored abc and 111 must therefore not show through in the reads.
  sdk->SetRemoteConfigs({{"group", "abc"}, {"cross", "111"}});
  EXPECT_EQ(PimAnalytics::ABTest::Get("group", 2), 2);
  EXPECT_EQ(PimAnalytics::ABTest::Get("cross", "0101"), "0101");
  EXPECT_EQ(PimAnalytics::ABTest::GetGroup(1), 1);
  EXPECT_EQ(sdk->customDimension(1), "group_1");
  EXPECT_FALSE(LoggedRemoteLine());
}

TEST_F(PimAnalyticsTest, ANonNumericValueGivesTheDefaultAsANumberAndItselfAsText) {
  sdk->ServeRemoteConfigs({{"group", "abc"}});
  // The number overload falls back to 2 because abc does not parse, yet its log line shows the
  // served text and not the 2 it returns.
  EXPECT_EQ(PimAnalytics::ABTest::Get("group", 2), 2);
  EXPECT_TRUE(log_.Contains("GameAnalytics remote config: group = 2 ~> abc", LogLevel::Info));
  // A text default selects the text overload, which returns the served value as it stands. It logs
  // the same words as the number read, so the count of 2 stands for one line per read.
  EXPECT_EQ(PimAnalytics::ABTest::Get("group", "2"), "abc");
  EXPECT_EQ(log_.Count("GameAnalytics remote config: group = 2 ~> abc"), 2);
}

TEST_F(PimAnalyticsTest, AMissingKeyGivesTheDefaultAndSaysSo) {
  sdk->ServeRemoteConfigs({{"group", "1"}});
  EXPECT_EQ(PimAnalytics::ABTest::Get("lucky_loop", 5), 5);
  EXPECT_TRUE(log_.Contains("GameAnalytics remote config: lucky_loop = 5 ~> 5"));
  EXPECT_EQ(PimAnalytics::ABTest::Get("cross", ""), "");
  EXPECT_TRUE(log_.Contains("GameAnalytics remote config: cross =  ~> "));
}

TEST_F(PimAnalyticsTest, IntegerValuesAreRead32BitWithTheDefaultForAnythingElse) {
  struct Case {
    std::string served;
    int expected;
  };
  // The whole text must be one decimal integer, with outer spaces and a sign allowed. A valid
  // start is not enough: 3.5, 0x10 and 12abc all give the default instead of 3, 0 or 12. At the
  // upper limit 2147483647 is read, and one more gives the default instead of wrapping round.
  const std::vector<Case> cases = {
      {"7", 7},
      {"-3", -3},
      {" 12 ", 12},
      {"+4", 4},
      {"", 9},
      {"3.5", 9},
      {"0x10", 9},
      {"12abc", 9},
      {"2147483647", 2147483647},
      {"2147483648", 9},
      {"-2147483649", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.served + "\"");
    sdk->ServeRemoteConfigs({{"cross_min", c.served}});
    EXPECT_EQ(PimAnalytics::ABTest::Get("cross_min", 9), c.expected);
  }
}

// The caller gets the group as served, while the reported dimension is limited to 0 through 3: a
// served 7 returns 7 but reports group_3, and -1 returns -1 but reports group_0. The value group_4
// is registered at start-up, yet a served 4 also reports group_3.
TEST_F(PimAnalyticsTest, GetGroupReturnsTheServedGroupAndReportsItClamped) {
  struct Case {
    std::string served;
    int group;
    std::string dimension;
  };
  const std::vector<Case> cases = {
      {"7", 7, "group_3"}, {"4", 4, "group_3"},   {"3", 3, "group_3"}, {"0", 0, "group_0"},
      {"2", 2, "group_2"}, {"-1", -1, "group_0"}, {"x", 1, "group_1"},  // the default, 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.served);
    sdk->ServeRemoteConfigs({{"group", c.served}});
    EXPECT_EQ(PimAnalytics::ABTest::GetGroup(1), c.group);
    EXPECT_EQ(sdk->customDimension(1), c.dimension);
    EXPECT_EQ(sdk->dimensionCalls.back().refusal, "");
  }
}

TEST_F(PimAnalyticsTest, TheHandlerRunsOnReceivedForEachReadyDeliveryAndLogsTheContent) {
  int received = 0;
  PimAnalytics::ABTest::OnRecieved() = [&] {
    ++received;
    // The values are there to read when the handler runs.
    EXPECT_EQ(PimAnalytics::ABTest::Get("group", 0), 2);
  };
  sdk->NotifyRemoteConfigs();  // not ready: nothing
  EXPECT_EQ(received, 0);
  sdk->ServeRemoteConfigs({{"group", "2"}});
  EXPECT_EQ(received, 1);
  EXPECT_TRUE(
      log_.Contains("GameAnalytics remote config recieved:\n{\"group\":\"2\"}", LogLevel::Info));
  // The handler runs per notification, not per change: the values are the same as before, and it
  // still runs again.
  sdk->NotifyRemoteConfigs();
  EXPECT_EQ(received, 2);
}

TEST_F(PimAnalyticsTest, ShortContentIsNotLoggedAndNoHandlerIsFine) {
  int received = 0;
  PimAnalytics::ABTest::OnRecieved() = [&] { ++received; };
  sdk->ServeRemoteConfigs({});  // "{}"
  // An empty delivery still counts as a delivery. Its two characters are too few to be logged,
  // while the nine characters further down are enough.
  EXPECT_EQ(received, 1);
  EXPECT_FALSE(log_.Contains("GameAnalytics remote config recieved"));

  PimAnalytics::ABTest::OnRecieved() = nullptr;
  sdk->ServeRemoteConfigs({{"a", "1"}});  // {"a":"1"}: 9 characters
  EXPECT_TRUE(log_.Contains("GameAnalytics remote config recieved:\n{\"a\":\"1\"}"));
}

TEST_F(PimAnalyticsTest, LevelsAreProgressionsUnderLevels) {
  PimAnalytics::Levels::Complete(1, 12, 3);
  PimAnalytics::Levels::Fail(2, 5);
  PimAnalytics::Levels::Complete("Challenge", "c4", 1);
  PimAnalytics::Levels::Fail("Challenge", "c4");
  auto& events = sdk->progressionEvents;
  ASSERT_EQ(events.size(), 4u);
  auto expect = [](const RecordingAnalytics::ProgressionEvent& e, ProgressionStatus status,
                   const std::string& season, const std::string& level, int score) {
    EXPECT_EQ(e.status, status);
    EXPECT_EQ(e.progression01, "Levels");
    EXPECT_EQ(e.progression02, season);
    EXPECT_EQ(e.progression03, level);
    EXPECT_EQ(e.score, score);
  };
  expect(events[0], ProgressionStatus::Complete, "1", "12", 3);
  expect(events[1], ProgressionStatus::Fail, "2", "5", 0);
  expect(events[2], ProgressionStatus::Complete, "Challenge", "c4", 1);
  expect(events[3], ProgressionStatus::Fail, "Challenge", "c4", 0);
}

TEST_F(PimAnalyticsTest, ResourcesRegisterTheirCurrencyAndGateOnceBeforeTheEvent) {
  // The arguments are currency, gate, item and amount. Both lists are shared between Source and
  // Sink: gem is used three times and ad twice, and each ends up with one entry, in order of first
  // use.
  PimAnalytics::Resources::Source("gem", "ad", "Win", 30);
  PimAnalytics::Resources::Source("gem", "ad", "Lose", 10);
  PimAnalytics::Resources::Sink("gem", "shop", "ball_3", 250);
  EXPECT_EQ(sdk->settings().resourceCurrencies, (Strings{"gem"}));
  EXPECT_EQ(sdk->settings().resourceItemTypes, (Strings{"ad", "shop"}));
  auto& events = sdk->resourceEvents;
  ASSERT_EQ(events.size(), 3u);
  // The recorded refusal must be empty even for the first use of gem, ad and shop, so registration
  // has to happen before the event is sent.
  for (const auto& e : events) EXPECT_EQ(e.refusal, "") << e.itemId;
  EXPECT_EQ(events[0].flow, ResourceFlow::Source);
  EXPECT_EQ(events[0].currency, "gem");
  EXPECT_EQ(events[0].itemType, "ad");
  EXPECT_EQ(events[0].itemId, "Win");
  EXPECT_FLOAT_EQ(events[0].amount, 30);
  EXPECT_EQ(events[2].flow, ResourceFlow::Sink);
  EXPECT_EQ(events[2].itemType, "shop");
  EXPECT_EQ(events[2].itemId, "ball_3");
}

TEST_F(PimAnalyticsTest, AdEventsCarryActionTypeNetworkAndPlacement) {
  using A = AdAction;
  using T = AdType;
  struct Case {
    void (*report)(const std::string&);
    AdAction action;
    AdType type;
  };
  const std::vector<Case> cases = {
      {PimAnalytics::Ad::Rewarded::Requested, A::Request, T::RewardedVideo},
      {PimAnalytics::Ad::Rewarded::Loaded, A::Loaded, T::RewardedVideo},
      {PimAnalytics::Ad::Rewarded::Showed, A::Show, T::RewardedVideo},
      {PimAnalytics::Ad::Rewarded::Succeeded, A::RewardReceived, T::RewardedVideo},
      {PimAnalytics::Ad::Interstitial::Requested, A::Request, T::Interstitial},
      {PimAnalytics::Ad::Interstitial::Loaded, A::Loaded, T::Interstitial},
      {PimAnalytics::Ad::Interstitial::Showed, A::Show, T::Interstitial},
      {PimAnalytics::Ad::Banner::Requested, A::Request, T::Banner},
      {PimAnalytics::Ad::Banner::Loaded, A::Loaded, T::Banner},
      {PimAnalytics::Ad::Banner::Showed, A::Show, T::Banner},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(Name(c.action)) + " " + Name(c.type));
    sdk->adEvents.clear();
    c.report("place_" + std::to_string(i));
    ASSERT_EQ(sdk->adEvents.size(), 1u);
    EXPECT_EQ(sdk->adEvents[0].action, c.action);
    EXPECT_EQ(sdk->adEvents[0].type, c.type);
    EXPECT_EQ(sdk->adEvents[0].sdkName, "abr");
    EXPECT_EQ(sdk->adEvents[0].placement, "place_" + std::to_string(i));
  }
  // sdkName returns a reference that can be assigned. The name is read when an event is sent, so
  // the change shows in the next one without a new start-up.
  PimAnalytics::Ad::sdkName() = "other";
  PimAnalytics::Ad::Banner::Showed("Menu");
  EXPECT_EQ(sdk->adEvents.back().sdkName, "other");
}

TEST_F(PimAnalyticsTest, TokensOfEightCharactersOrMoreAreRefusedAndEmptyOnesSkipped) {
  struct Case {
    std::string token;
    bool sent;
    bool warned;
  };
  // The limit lies between seven and eight: abcdefg is sent, abcdefgh is refused with a warning.
  // An empty token is dropped without one.
  const std::vector<Case> cases = {
      {"", false, false},
      {"a", true, false},
      {"abcdefg", true, false},
      {"abcdefgh", false, true},
      {"abcdefghijkl", false, true},
      {"\xC3\xA9t\xC3\xA9", true, false},  // three characters in five bytes
  };
  const Attribution::Attributes attributes = {{"name", "vororiz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    attribution->events.clear();
    // The log is kept across the cases, so the warnings so far are subtracted below. Both
    // overloads are called once, hence a difference of 2 for a refused token.
    int warnings = log_.Count("Wrong metrix event: ");
    PimAnalytics::Metrix::NewEvent(c.token);
    PimAnalytics::Metrix::NewEvent(c.token, attributes);
    if (c.sent) {
      ASSERT_EQ(attribution->events.size(), 2u);
      EXPECT_EQ(attribution->events[0].token, c.token);
      EXPECT_FALSE(attribution->events[0].attributes.has_value());
      EXPECT_EQ(attribution->events[1].token, c.token);
      EXPECT_EQ(attribution->events[1].attributes, attributes);
    } else {
      EXPECT_TRUE(attribution->events.empty());
    }
    EXPECT_EQ(log_.Count("Wrong metrix event: ") - warnings, c.warned ? 2 : 0);
    if (c.warned) {
      EXPECT_TRUE(log_.Contains("Wrong metrix event: " + c.token, LogLevel::Warning));
    }
  }
}

TEST_F(PimAnalyticsTest, MilestoneLevelsSendTheirPairPlainTokenFirst) {
  auto& metrix = PimConfig::Metrix();
  metrix.levelEnd5 = "le5";
  metrix.levelEnd5Unique = "le5u";
  metrix.levelEnd10 = "le10";
  metrix.levelEnd10Unique = "le10u";
  metrix.levelEnd20 = "le20";
  metrix.levelEnd20Unique = "le20u";
  metrix.levelEnd50 = "le50";
  metrix.levelEnd50Unique = "le50u";
  struct Case {
    int level;
    Strings tokens;
  };
  // The level passed in is one above the number in the field name: 6 sends the levelEnd5 pair and
  // 51 the levelEnd50 pair, while 5, 10 and 50 send nothing. The sign counts, so -6 does not act
  // as 6.
  const std::vector<Case> cases = {
      {6, {"le5", "le5u"}},
      {11, {"le10", "le10u"}},
      {21, {"le20", "le20u"}},
      {51, {"le50", "le50u"}},
      {5, {}},
      {10, {}},
      {50, {}},
      {0, {}},
      {-6, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    attribution->events.clear();
    PimAnalytics::Metrix::NewEvenetPlayerWinLevel(c.level);
    EXPECT_EQ(attribution->tokens(), c.tokens);
  }
  // Unset tokens send nothing.
  metrix.levelEnd10 = "";
  metrix.levelEnd10Unique = "";
  attribution->events.clear();
  PimAnalytics::Metrix::NewEvenetPlayerWinLevel(11);
  EXPECT_TRUE(attribution->events.empty());
}

// The facade over the local service: the registered values pass its lists, and the group that
// the remote file serves reaches every later event line.
using PimAnalyticsLocalTest = RuntimeTest;

TEST_F(PimAnalyticsLocalTest, TheServedGroupReachesTheEventLines) {
  namespace fs = std::filesystem;
  fs::path data = runtime().app().dataPath();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // service is started.
  std::ofstream(data / LocalAnalytics::kRemoteConfigFile) << R"({"group": 7})";
  PimAnalytics::OnRuntimeInitialized();
  int group = -1;
  PimAnalytics::ABTest::OnRecieved() = [&] { group = PimAnalytics::ABTest::GetGroup(0); };
  // The handler is in place before this frame, and by its end the values have been delivered to
  // it. The events follow only after that, because GetGroup in the handler is what sets dimension
  // 1.
  RunFrames(1);
  EXPECT_EQ(group, 7);
  PimAnalytics::Design::NewEvent("gdpr", "show");
  PimAnalytics::Resources::Source("gem", "ad", "Win", 30);

  const std::vector<nlohmann::json> lines = ReadJsonLines(data / LocalAnalytics::kEventsFile);
  ASSERT_EQ(lines.size(), 2u);
  // The 7 is limited to group_3 as before, and Google comes from start-up. Dimension 3 was not
  // set, so its key must be absent.
  const nlohmann::json dims = {{"01", "group_3"}, {"02", "Google"}};
  EXPECT_EQ(lines[0]["id"], "gdpr:show");
  EXPECT_EQ(lines[0]["dimensions"], dims);
  EXPECT_EQ(lines[1]["event"], "resource");
  EXPECT_EQ(lines[1]["dimensions"], dims);
  EXPECT_FALSE(log_.Contains("Local analytics: dropped"));
  EXPECT_FALSE(log_.Contains("custom dimension not set"));
}

}  // namespace
}  // namespace ss::test

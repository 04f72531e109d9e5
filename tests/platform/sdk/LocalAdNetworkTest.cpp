// The desktop game's ad network: its settings file, fill rate and load time, the simulated
// viewer, and what the window reads to draw the test ad.
#include "platform/sdk/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/sdk/ScriptedAdNetwork.h"

namespace ss::test {
namespace {

// Shared tools for the network tests: a way to place a network in the slot, the path of its
// settings file, and callbacks that write what they hear into one list so that order can be
// compared.
class LocalAdNetworkTest : public RuntimeTest {
 protected:
  // Puts a network with these settings in the Runtime's slot, so frames pump it.
  LocalAdNetwork& Use(LocalAdNetwork::Settings settings) {
    // The Runtime has to exist first, because its slot receives the network.
    runtime();
    return AdNetwork::Use(std::make_unique<LocalAdNetwork>(std::move(settings), 7));
  }
  std::filesystem::path SettingsPath() {
    return std::filesystem::path(runtime().app().dataPath()) / LocalAdNetwork::kSettingsFile;
  }

  // Everything the network answered, in order: "response:zone", "error:message", ...
  std::vector<std::string> heard;
  AdNetwork::ZoneCallback Note(const std::string& what) {
    // The text is copied into the callback but the fixture is held by pointer, so the callback
    // must not outlive the test. Note("open") called with zone z adds "open:z".
    return [this, what](const std::string& zone) { heard.push_back(what + ":" + zone); };
  }
  AdNetwork::ErrorCallback NoteError() {
    return [this](const AdError& e) { heard.push_back("error:" + e.message); };
  }
  AdNetwork::ShowHandlers Handlers() {
    // Filled by position: open, close, reward, error. That is not the order of the calls, as a
    // reward is heard before the close.
    return {Note("open"), Note("close"), Note("reward"), NoteError()};
  }
};

TEST_F(LocalAdNetworkTest, FirstUseWritesTheDefaultSettingsFile) {
  runtime();
  // Looking in the slot does not create a network; the Get below does, and that is also when the
  // settings file is written.
  EXPECT_EQ(AdNetwork::Find(), nullptr);
  auto* network = dynamic_cast<LocalAdNetwork*>(&AdNetwork::Get());
  ASSERT_NE(network, nullptr) << "the game's default network";
  EXPECT_EQ(AdNetwork::Find(), network);

  ASSERT_TRUE(std::filesystem::exists(SettingsPath()));
  LocalAdNetwork::Settings written;
  // Values that differ from the defaults go in first, so the match below proves that the file
  // itself supplied the fill rate and the viewer.
  written.fillRate = 0.25f;
  written.viewer = "x";
  ASSERT_TRUE(FromJson(ReadFile(SettingsPath()), written));
  EXPECT_EQ(ToJson(written), ToJson(LocalAdNetwork::Settings{}));
  EXPECT_EQ(network->viewer(), LocalAdNetwork::Viewer::Watch);
}

TEST_F(LocalAdNetworkTest, SettingsComeFromTheDataFolder) {
  runtime();
  // Written before the first Get, because the network reads its settings when it is made.
  WriteFile(SettingsPath(), R"({"fillRate": 0, "viewer": "close-early", "adSeconds": 9})");
  auto* network = dynamic_cast<LocalAdNetwork*>(&AdNetwork::Get());
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(network->settings().fillRate, 0);
  EXPECT_EQ(network->settings().adSeconds, 9);
  // A key missing from the file keeps its default.
  EXPECT_EQ(network->settings().loadSeconds, LocalAdNetwork::Settings{}.loadSeconds);
  EXPECT_EQ(network->viewer(), LocalAdNetwork::Viewer::CloseEarly);
}

TEST_F(LocalAdNetworkTest, UnreadableFileIsLoggedKeptAndTheDefaultsUsed) {
  runtime();
  // Cut off in the middle of an object. The fill rate of 0 that could still be made out is not
  // used either: a file that does not parse counts as a whole.
  WriteFile(SettingsPath(), "{\"fillRate\": 0,");
  LocalAdNetwork::Settings s = LocalAdNetwork::LoadSettings(SettingsPath().string());
  EXPECT_EQ(ToJson(s), ToJson(LocalAdNetwork::Settings{}));
  EXPECT_TRUE(log_.Contains("could not be read; using the default settings", LogLevel::Warning));
  EXPECT_EQ(ReadFile(SettingsPath()), "{\"fillRate\": 0,") << "the person's file is left alone";
}

// One settings file with a bad value, a text the warning must contain, and the complete settings
// expected afterwards, so a repair that disturbs a neighbouring value shows up too.
struct RangeCase {
  const char* label;
  const char* file;
  const char* logged;
  float fillRate, loadSeconds, adSeconds, closeAfterSeconds;
  LocalAdNetwork::Viewer viewer;
};

// GoogleTest finds this by argument type and prints the label in failures. It has to stay in the
// namespace of the struct.
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.label;
}

// A value out of range goes to the nearest limit where there is one: a fill rate of 2 becomes 1
// and a load time of -3 becomes 0. An ad length of 0 has no such limit and returns to the default
// 5. A value of the wrong type costs just its own key, so the last row still gets its viewer from
// the file.
const RangeCase kRangeCases[] = {
    {"FillAboveOne", R"({"fillRate": 2})", "fillRate", 1, 1, 5, 2, LocalAdNetwork::Viewer::Watch},
    {"FillBelowZero", R"({"fillRate": -1})", "fillRate", 0, 1, 5, 2, LocalAdNetwork::Viewer::Watch},
    {"NegativeLoad", R"({"loadSeconds": -3})", "loadSeconds", 1, 0, 5, 2,
     LocalAdNetwork::Viewer::Watch},
    {"ZeroLengthAd", R"({"adSeconds": 0})", "adSeconds", 1, 1, 5, 2, LocalAdNetwork::Viewer::Watch},
    {"NegativeClose", R"({"closeAfterSeconds": -1})", "closeAfterSeconds", 1, 1, 5, 0,
     LocalAdNetwork::Viewer::Watch},
    {"UnknownViewer", R"({"viewer": "sleepy", "fillRate": 0.5})", "sleepy", 0.5f, 1, 5, 2,
     LocalAdNetwork::Viewer::Watch},
    {"WrongType", R"({"fillRate": "lots", "viewer": "error"})", "fillRate", 1, 1, 5, 2,
     LocalAdNetwork::Viewer::Error},
};

class LocalAdNetworkRange : public LocalAdNetworkTest,
                            public ::testing::WithParamInterface<RangeCase> {};

TEST_P(LocalAdNetworkRange, BadValueIsLoggedAndBroughtIntoRange) {
  const RangeCase& c = GetParam();
  runtime();
  WriteFile(SettingsPath(), c.file);
  // Builds the network directly, outside the slot, since no frames are needed to check settings.
  auto network = LocalAdNetwork::FromDataFolder(runtime().app().dataPath());
  EXPECT_TRUE(log_.Contains(c.logged, LogLevel::Warning));
  EXPECT_EQ(network->settings().fillRate, c.fillRate);
  EXPECT_EQ(network->settings().loadSeconds, c.loadSeconds);
  EXPECT_EQ(network->settings().adSeconds, c.adSeconds);
  EXPECT_EQ(network->settings().closeAfterSeconds, c.closeAfterSeconds);
  EXPECT_EQ(network->viewer(), c.viewer);
}

// The label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LocalAdNetworkRange, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LocalAdNetworkTest, RequestIsAnsweredAfterTheLoadTimeInALaterFrame) {
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0.5f;
  LocalAdNetwork& network = Use(s);
  // One frame first, so the clock is running before the start time is taken.
  RunFrames(1);
  const double start = Time::unscaledTime();
  network.RequestRewardedVideo("r", Note("response"), NoteError());
  // Nothing is answered from inside the request, so callers can finish their own setup before a
  // callback arrives.
  EXPECT_TRUE(heard.empty());
  ASSERT_TRUE(runtime().RunUntil([&] { return !heard.empty(); }, 120));
  // The tolerance leaves room for one frame of 1/60 second, as the answer can arrive just at a
  // frame boundary.
  EXPECT_NEAR(Time::unscaledTime() - start, 0.5, 0.02);
  EXPECT_EQ(heard, std::vector<std::string>({"response:r"}));
  // Two more seconds of frames, enough to reveal a repeated answer.
  RunFrames(120);
  EXPECT_EQ(heard.size(), 1u) << "one answer per request";
}

TEST_F(LocalAdNetworkTest, ZeroLoadTimeStillAnswersInTheNextFrame) {
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0;
  LocalAdNetwork& network = Use(s);
  network.RequestInterstitial("i", Note("response"), NoteError());
  // Even with no load time the callback waits for a frame.
  EXPECT_TRUE(heard.empty());
  RunFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>({"response:i"}));
}

TEST_F(LocalAdNetworkTest, UnfilledAndEmptyZoneRequestsFail) {
  LocalAdNetwork::Settings s;
  s.fillRate = 0;
  s.loadSeconds = 0;
  LocalAdNetwork& network = Use(s);
  network.RequestRewardedVideo("r", Note("response"), NoteError());
  network.ShowBannerAd("b", 1, 2, 5, Note("response"), NoteError());
  RunFrames(1);
  // Rewarded videos and banners go through the same fill decision, and both errors come in request
  // order.
  EXPECT_EQ(heard, std::vector<std::string>({"error:no fill", "error:no fill"}));
  EXPECT_FALSE(network.banner().loaded);

  heard.clear();
  // A second network takes over the slot. Its default settings fill requests, so the error below
  // comes from the zone id and not from the fill rate. The 120 frames are two seconds, longer than
  // the default load time of one.
  LocalAdNetwork& filling = Use(LocalAdNetwork::Settings{});
  filling.RequestRewardedVideo("", Note("response"), NoteError());
  RunFrames(120);
  EXPECT_EQ(heard, std::vector<std::string>({"error:empty zone id"}));
}

TEST_F(LocalAdNetworkTest, FillRateFillsAboutThatShare) {
  LocalAdNetwork::Settings s;
  s.fillRate = 0.3f;
  s.loadSeconds = 0;
  LocalAdNetwork& network = Use(s);
  // With no load time, all 1000 answers fall into a single frame.
  for (int i = 0; i < 1000; ++i) network.RequestInterstitial("i", Note("r"), NoteError());
  RunFrames(1);
  auto filled = std::count(heard.begin(), heard.end(), "r:i");
  // About 300 of 1000 are expected, with a standard deviation near 14.5. The limits of 240 and 360
  // are some four deviations away, wide enough for chance but not for a wrong rate.
  EXPECT_GT(filled, 240);
  EXPECT_LT(filled, 360);
}

struct ViewerCase {
  const char* label;
  const char* viewer;
  bool rewardedZone;
  std::vector<std::string> answers;
  double endsAfter;  // seconds of real time from the opening to the last answer
};

void PrintTo(const ViewerCase& c, std::ostream* os) {
  *os << c.label;
}

// The times follow from the settings in the test: a watched ad ends after adSeconds, 4, and an
// early close after closeAfterSeconds, 1.5, without a reward. An interstitial watched to the end
// earns no reward either. The failing viewer skips the opening and reports just the error.
const ViewerCase kViewerCases[] = {
    {"WatchRewarded", "watch", true, {"open:z", "reward:z", "close:z"}, 4},
    {"WatchInterstitial", "watch", false, {"open:z", "close:z"}, 4},
    {"CloseEarly", "close-early", true, {"open:z", "close:z"}, 1.5},
    {"Error", "error", true, {"error:the test viewer could not play the ad"}, 0},
};

class LocalAdNetworkViewer : public LocalAdNetworkTest,
                             public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(LocalAdNetworkViewer, ViewerDecidesHowTheShowEnds) {
  const ViewerCase& c = GetParam();
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0;
  s.viewer = c.viewer;
  s.adSeconds = 4;
  s.closeAfterSeconds = 1.5f;
  LocalAdNetwork& network = Use(s);
  // The kind of request decides whether the ad can give a reward; ShowAd takes the zone alone.
  // Empty callbacks are accepted.
  if (c.rewardedZone)
    network.RequestRewardedVideo("z", {}, {});
  else
    network.RequestInterstitial("z", {}, {});
  // The ad has to finish loading before it can be shown.
  RunFrames(1);

  network.ShowAd("z", Handlers());
  EXPECT_TRUE(heard.empty());
  RunFrames(1);
  // Taken after the frame that opens the ad, since the show starts there and not in ShowAd. For
  // the error row the answer is already in by now, hence an expected time of 0.
  const double opened = Time::unscaledTime();
  // Up to 600 frames, ten seconds, against a longest show of 4.
  ASSERT_TRUE(runtime().RunUntil([&] { return heard.size() >= c.answers.size(); }, 600));
  EXPECT_EQ(heard, c.answers);
  EXPECT_NEAR(Time::unscaledTime() - opened, c.endsAfter, 0.02);
  EXPECT_FALSE(network.showing());
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalAdNetworkViewer, ::testing::ValuesIn(kViewerCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LocalAdNetworkTest, ShowingAdCountsDownInRealTimeAndCanBeClosed) {
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0;
  s.adSeconds = 5;
  LocalAdNetwork& network = Use(s);
  network.RequestRewardedVideo("z", {}, {});
  RunFrames(1);
  // Game time stands still from here, as in a paused game, so the countdown below can only come
  // from real time.
  Time::SetTimeScale(0);
  network.ShowAd("z", Handlers());
  EXPECT_EQ(network.showingAd(), nullptr) << "drawn from the frame it opens in";
  RunFrames(1);
  ASSERT_NE(network.showingAd(), nullptr);
  EXPECT_EQ(network.showingAd()->zoneId, "z");
  EXPECT_TRUE(network.showingAd()->rewarded);
  EXPECT_FLOAT_EQ(network.showingAd()->secondsLeft(), 5);

  RunFrames(120);
  // 120 frames of 1/60 second are 2 seconds, which leaves 3 of the 5.
  EXPECT_NEAR(network.showingAd()->secondsLeft(), 3, 0.01);
  network.CloseAd();
  EXPECT_TRUE(network.showing()) << "the close is answered in the next frame";
  RunFrames(1);
  EXPECT_FALSE(network.showing());
  // Closed with about 3 seconds left, so no reward is heard.
  EXPECT_EQ(heard, std::vector<std::string>({"open:z", "close:z"}));
}

TEST_F(LocalAdNetworkTest, ShowFailsWithoutALoadedAdOrWhileAnotherShows) {
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0;
  LocalAdNetwork& network = Use(s);
  network.ShowAd("z", Handlers());
  // Failures wait for the next frame just as successes do.
  EXPECT_TRUE(heard.empty());
  RunFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>({"error:no test ad is loaded for zone z"}));

  heard.clear();
  network.RequestRewardedVideo("z", {}, {});
  network.RequestRewardedVideo("y", {}, {});
  RunFrames(1);
  network.ShowAd("z", Handlers());
  // The first show holds its place as soon as it is asked for, before it has opened. The second is
  // therefore refused, and that error is heard ahead of the opening.
  network.ShowAd("y", Handlers());
  RunFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>({"error:another test ad is showing", "open:z"}));

  // A shown ad is used up.
  ASSERT_TRUE(runtime().RunUntil([&] { return !network.showing(); }, 600));
  heard.clear();
  // The earlier show consumed the ad, so zone z needs a new request before it can be shown again.
  network.ShowAd("z", Handlers());
  RunFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>({"error:no test ad is loaded for zone z"}));
}

TEST_F(LocalAdNetworkTest, BannerLoadsThenDisplaysThenHides) {
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0.25f;
  LocalAdNetwork& network = Use(s);
  // Displaying before a banner has loaded changes nothing and logs a warning.
  network.DisplayBanner();
  EXPECT_FALSE(network.banner().visible);
  EXPECT_TRUE(log_.Contains("no banner is loaded", LogLevel::Warning));

  network.ShowBannerAd("b", 1, 2, 5, Note("response"), NoteError());
  // Ten frames are about 0.17 seconds, short of the 0.25 second load time; the ten after them
  // bring it to about 0.33.
  RunFrames(10);
  EXPECT_TRUE(heard.empty());
  RunFrames(10);
  EXPECT_EQ(heard, std::vector<std::string>({"response:b"}));
  EXPECT_TRUE(network.banner().loaded);
  // Loading alone does not put the banner on screen; DisplayBanner does that.
  EXPECT_FALSE(network.banner().visible);
  EXPECT_EQ(network.banner().zoneId, "b");
  EXPECT_EQ(network.banner().horizontalGravity, 2);
  EXPECT_EQ(network.banner().verticalGravity, 5);

  network.DisplayBanner();
  EXPECT_TRUE(network.banner().visible);
  network.HideBanner();
  EXPECT_FALSE(network.banner().visible);
  // Hiding also gives up the loaded banner, so it is not just a matter of visibility.
  EXPECT_FALSE(network.banner().loaded);
}

TEST_F(LocalAdNetworkTest, ThrowingHandlerIsLoggedAndTheOthersStillAnswer) {
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0;
  LocalAdNetwork& network = Use(s);
  // Both requests are due in the same frame, and this one is answered with an exception. It is
  // caught and logged, and the answer for b still goes out.
  network.RequestRewardedVideo("a", [](const std::string&) { throw std::runtime_error("bad"); },
                               {});
  network.RequestRewardedVideo("b", Note("response"), NoteError());
  RunFrames(1);
  EXPECT_TRUE(log_.Contains("bad", LogLevel::Error));
  EXPECT_EQ(heard, std::vector<std::string>({"response:b"}));
}

TEST_F(LocalAdNetworkTest, UseReplacesTheRuntimesNetwork) {
  runtime();
  AdNetwork& first = AdNetwork::Get();
  auto& scripted = AdNetwork::Use(std::make_unique<ScriptedAdNetwork>());
  // Only the address of the old network is compared. The new one was built while the old one still
  // existed, so the two addresses cannot coincide.
  EXPECT_NE(static_cast<AdNetwork*>(&scripted), &first);
  EXPECT_EQ(&AdNetwork::Get(), &scripted);
}

}  // namespace
}  // namespace ss::test

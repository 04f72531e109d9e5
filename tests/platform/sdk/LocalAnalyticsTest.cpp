/*
 * Drives LocalAnalytics through the Runtime's Analytics slot, with a data directory on disk as
 * both its input and its output. Events go out as JSON lines that are read back and compared,
 * while remote values come in from a file or a local HTTP server. Most tests put their files in
 * place first, then make the service, register a listener, call Initialize and run frames, because
 * values are delivered from a frame and not from Initialize. A count of notifications and the
 * captured log show whether a value was delivered, kept or refused. The fetch tests run the same
 * service against a server of their own and give the file a different value, so that the result
 * tells which source served it.
 */
#include "platform/sdk/LocalAnalytics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/core/Json.h"
#include "platform/net/LocalHttpServer.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The record without its time, which only has to look like a UTC time.
Json WithoutTime(Json line) {
  // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that return
  // void. The check is therefore repeated as an if: reading a missing "time" would give null, and
  // get<std::string>() throws on null.
  EXPECT_TRUE(line.contains("time")) << line.dump();
  if (line.contains("time")) {
    // Compiled once and shared by later calls. regex_match needs the whole text to fit, so a time
    // without its three millisecond digits or its final Z fails.
    static const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), utc)) << line.dump();
    // With the one changing field gone, callers can compare the rest of the record as a whole,
    // which also catches a key too many.
    line.erase("time");
  }
  return line;
}

// A later modification time than the file has, as a second write within one clock tick might
// not get one.
void Touch(const fs::path& path) {
  // Counts from the file's own time, so it belongs after the write it is meant to mark: writing
  // again would set a new time.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
}

// Shared by the file tests and, as a base class, by the fetch tests. gtest builds a new fixture
// for each test, so notified_ starts at 0 every time.
class LocalAnalyticsTest : public RuntimeTest {
 protected:
  fs::path DataDir() { return runtime().app().dataPath(); }
  // The service in the Runtime's slot, so frames advance it.
  LocalAnalytics& Make(LocalAnalytics::Settings settings = {}) {
    // Takes its settings from the caller. A second call in one test puts a new service over the
    // same directory, which stands for a new start of the game; use only the newest reference
    // afterwards.
    return Analytics::Use(std::make_unique<LocalAnalytics>(DataDir().string(), settings));
  }
  // Leaves the settings argument out, so the service works from kSettingsFile in the data
  // directory.
  LocalAnalytics& MakeWithSettingsFile() {
    return Analytics::Use(std::make_unique<LocalAnalytics>(DataDir().string()));
  }
  void Listen(LocalAnalytics& sdk) {
    sdk.AddRemoteConfigsListener([this] { ++notified_; });
  }
  int notified_ = 0;
};

TEST_F(LocalAnalyticsTest, EveryKindOfEventIsOneReadableLine) {
  auto& sdk = Make();
  sdk.Initialize();
  // The lists count from 0 but SetCustomDimension counts from 1: list 0 holds the allowed values
  // of dimension 1, which is written as "01".
  sdk.settings().customDimensions[0] = {"group_1"};
  sdk.settings().customDimensions[1] = {"Google"};
  sdk.settings().resourceCurrencies = {"gem"};
  sdk.settings().resourceItemTypes = {"ad"};
  // Sent before any dimension is set, so its line must have no "dimensions" key at all. The events
  // after SetCustomDimension carry both dimensions without being told to.
  sdk.NewDesignEvent("gdpr:show");
  sdk.SetCustomDimension(1, "group_1");
  sdk.SetCustomDimension(2, "Google");
  sdk.NewDesignEvent("ad:cross:show:vororiz", 1.0f);
  sdk.NewProgressionEvent(ProgressionStatus::Complete, "Levels", "1", "12", 3);
  // The empty second and third names must drop their keys from the line, while the score of 0 must
  // still be written.
  sdk.NewProgressionEvent(ProgressionStatus::Fail, "Levels", "", "", 0);
  // The quotes in the item id check that text is escaped in the line and comes back unchanged.
  sdk.NewResourceEvent(ResourceFlow::Source, "gem", 30, "ad", "Win \"x\"");
  sdk.NewAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "abr", "Win");

  auto lines = ReadJsonLines(sdk.eventsPath());
  // An ASSERT, since the checks below index into lines and must not run on a shorter list.
  ASSERT_EQ(lines.size(), 6u);
  const Json dims = {{"01", "group_1"}, {"02", "Google"}};
  // The extra parentheses around Json{...} are needed: the preprocessor splits macro arguments at
  // commas inside braces, but not at those inside parentheses.
  EXPECT_EQ(WithoutTime(lines[0]), (Json{{"event", "design"}, {"id", "gdpr:show"}}));
  EXPECT_EQ(WithoutTime(lines[1]), (Json{{"event", "design"},
                                         {"id", "ad:cross:show:vororiz"},
                                         {"value", 1.0},
                                         {"dimensions", dims}}));
  EXPECT_EQ(WithoutTime(lines[2]), (Json{{"event", "progression"},
                                         {"status", "complete"},
                                         {"progression01", "Levels"},
                                         {"progression02", "1"},
                                         {"progression03", "12"},
                                         {"score", 3},
                                         {"dimensions", dims}}));
  EXPECT_EQ(WithoutTime(lines[3]), (Json{{"event", "progression"},
                                         {"status", "fail"},
                                         {"progression01", "Levels"},
                                         {"score", 0},
                                         {"dimensions", dims}}));
  // Json compares numbers by value, so 30.0 here would also equal a written 30.
  EXPECT_EQ(WithoutTime(lines[4]), (Json{{"event", "resource"},
                                         {"flow", "source"},
                                         {"currency", "gem"},
                                         {"amount", 30.0},
                                         {"itemType", "ad"},
                                         {"itemId", "Win \"x\""},
                                         {"dimensions", dims}}));
  EXPECT_EQ(WithoutTime(lines[5]), (Json{{"event", "ad"},
                                         {"action", "reward_received"},
                                         {"type", "rewarded_video"},
                                         {"sdk", "abr"},
                                         {"placement", "Win"},
                                         {"dimensions", dims}}));
}

TEST_F(LocalAnalyticsTest, ANewStartAppendsToTheEventsOfTheLastOne) {
  auto& first = Make();
  first.Initialize();
  first.NewDesignEvent("run:one");
  // Takes over the slot in the same directory. Both events must already be in the file when it is
  // read, as nothing here closes or flushes it.
  auto& second = Make();
  second.Initialize();
  second.NewDesignEvent("run:two");
  auto lines = ReadJsonLines(second.eventsPath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["id"], "run:one");
  EXPECT_EQ(lines[1]["id"], "run:two");
}

TEST_F(LocalAnalyticsTest, ALargeEventsFileMovesAsideAtTheNextStart) {
  fs::path path = DataDir() / LocalAnalytics::kEventsFile;
  // One byte over kRotateBytes, made of newlines only, so the file holds no event that could be
  // counted later.
  WriteFile(path, std::string(JsonLinesFile::kRotateBytes + 1, '\n'));
  auto& sdk = Make();
  sdk.Initialize();
  sdk.NewDesignEvent("run:fresh");
  EXPECT_EQ(ReadJsonLines(path).size(), 1u);
  // The same size to the byte shows that the old file was moved whole, not cut or copied in part.
  EXPECT_EQ(fs::file_size(DataDir() / LocalAnalytics::kOldEventsFile),
            JsonLinesFile::kRotateBytes + 1);
}

TEST_F(LocalAnalyticsTest, RefusedEventsAreLoggedAndWriteNothing) {
  struct Case {
    std::string name;
    // Calls Initialize itself where the case needs it, which lets the first case send an event
    // without it.
    std::function<void(LocalAnalytics&)> send;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"before Initialize", [](LocalAnalytics& s) { s.NewDesignEvent("gdpr:show"); },
       "not initialised; dropped design event gdpr:show"},
      {"empty id part",
       [](LocalAnalytics& s) {
         // The id ends in a colon, so the part after the last one is empty.
         s.Initialize();
         s.NewDesignEvent("ad:cross:show:", 1);
       },
       "has an empty part"},
      {"unlisted currency",
       [](LocalAnalytics& s) {
         s.Initialize();
         // Lists the item type, so that the currency is the only thing left to refuse. The next
         // case does the reverse.
         s.settings().resourceItemTypes = {"ad"};
         s.NewResourceEvent(ResourceFlow::Sink, "coin", 5, "ad", "x");
       },
       "resource currency \"coin\" is not listed"},
      {"unlisted item type",
       [](LocalAnalytics& s) {
         s.Initialize();
         s.settings().resourceCurrencies = {"gem"};
         s.NewResourceEvent(ResourceFlow::Sink, "gem", 5, "shop", "x");
       },
       "resource item type \"shop\" is not listed"},
      {"progression without a name",
       [](LocalAnalytics& s) {
         s.Initialize();
         s.NewProgressionEvent(ProgressionStatus::Start, "", "1", "2", 0);
       },
       "without a first name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& sdk = Make();
    // The cases share one data directory, so lines left by an earlier one must not count here.
    // Removing a file that does not exist is no error. The log is not emptied between cases, which
    // is why each looks for a text of its own.
    fs::remove(sdk.eventsPath());
    c.send(sdk);
    EXPECT_TRUE(log_.Contains(c.logged, LogLevel::Warning));
    EXPECT_TRUE(ReadJsonLines(sdk.eventsPath()).empty());
  }
}

TEST_F(LocalAnalyticsTest, AnUnlistedDimensionValueIsRefusedAndLeavesTheOldOne) {
  auto& sdk = Make();
  sdk.Initialize();
  sdk.settings().customDimensions[0] = {"group_0"};
  sdk.SetCustomDimension(1, "group_0");
  // Dimension 1 allows only "group_0", so this call must change nothing but the log.
  sdk.SetCustomDimension(1, "group_7");
  EXPECT_EQ(sdk.customDimension(1), "group_0");
  EXPECT_TRUE(log_.Contains("\"group_7\" is not an allowed value of custom dimension 01",
                            LogLevel::Warning));
}

TEST_F(LocalAnalyticsTest, RemoteValuesFromTheFileArriveInTheFirstFrame) {
  // Mixes JSON types on purpose, as values are handed out as text: 2 becomes "2", true becomes
  // "true" and the list becomes "[1,2]" without its space, while the string "10101" gains no
  // quotes.
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile,
            R"({"group": 2, "cross": "10101", "on": true, "list": [1, 2]})");
  auto& sdk = Make();
  Listen(sdk);
  sdk.Initialize();
  // Delivered from the frame, never from inside Initialize.
  EXPECT_FALSE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", "0"), "0");
  EXPECT_EQ(notified_, 0);
  RunFrames(1);
  EXPECT_TRUE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(notified_, 1);
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", "0"), "2");
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("cross", ""), "10101");
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("on", ""), "true");
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("list", ""), "[1,2]");
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("missing", "dflt"), "dflt");
  // The keys keep the order of the file, "group" before "cross"; sorting would turn them round.
  EXPECT_EQ(sdk.GetRemoteConfigsContentAsString(),
            R"({"group":"2","cross":"10101","on":"true","list":"[1,2]"})");
  // An unchanged file is not delivered again.
  RunFrames(3, 1.0f);
  EXPECT_EQ(notified_, 1);
}

TEST_F(LocalAnalyticsTest, AChangedFileIsReadAgainAndABrokenOneKeepsTheValuesBefore) {
  fs::path path = DataDir() / LocalAnalytics::kRemoteConfigFile;
  WriteFile(path, R"({"group": 2})");
  auto& sdk = Make();
  Listen(sdk);
  sdk.Initialize();
  RunFrames(1);
  ASSERT_EQ(notified_, 1);

  WriteFile(path, R"({"group": 3})");
  Touch(path);
  RunFrames(10, 0.05f);  // checked once a second, not every frame
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "2");
  // The ten frames above add up to 0.5 s, short of the one-second check. This one brings the total
  // to 1.1 s, so the file is read again here.
  RunFrames(1, 0.6f);
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "3");
  EXPECT_EQ(notified_, 2);

  // A text cut off in the middle, valid JSON that is not an object, and an empty file. After each,
  // the service must stay ready with "3" and must not notify.
  for (const char* broken : {"{\"group\": ", "[3, 4]", ""}) {
    SCOPED_TRACE(broken);
    WriteFile(path, broken);
    Touch(path);
    RunFrames(1, 1.0f);
    EXPECT_TRUE(sdk.IsRemoteConfigsReady());
    EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "3");
    EXPECT_EQ(notified_, 2);
  }
  EXPECT_TRUE(log_.Contains("are a JSON array, not an object; keeping the values before",
                            LogLevel::Warning));
}

TEST_F(LocalAnalyticsTest, WithoutAFileNothingIsReadyUntilOneAppears) {
  auto& sdk = Make();
  Listen(sdk);
  sdk.Initialize();
  // Five seconds of frames give the service several checks that find no file; the absence must
  // neither make it ready nor end the watching.
  RunFrames(5, 1.0f);
  EXPECT_FALSE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(sdk.GetRemoteConfigsContentAsString(), "{}");
  EXPECT_EQ(notified_, 0);
  // The three leading bytes are the UTF-8 byte order mark, which some editors add and which must
  // not spoil the parse.
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile, "\xEF\xBB\xBF{\"lucky_loop\": \"4\"}");
  RunFrames(1, 1.0f);
  EXPECT_TRUE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("lucky_loop", ""), "4");
  EXPECT_EQ(notified_, 1);
}

TEST_F(LocalAnalyticsTest, NothingIsReadBeforeInitialize) {
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile, R"({"group": 2})");
  auto& sdk = Make();
  // The file is there and enough time passes for several checks, so only the missing Initialize
  // can hold the values back.
  RunFrames(3, 1.0f);
  EXPECT_FALSE(sdk.IsRemoteConfigsReady());
}

TEST_F(LocalAnalyticsTest, RemoteTextsBecomeTextValuesOrAreRefused) {
  struct Case {
    std::string text;
    bool parsed;
    std::string content;  // the values as the service gives them back, or the reason
  };
  // The last cases sit at the limits. The outer object counts as a level, so kMaxDepth - 1
  // brackets inside it make exactly kMaxDepth, which is accepted. In the size case the text around
  // the x's is 7 characters before and 2 after, hence the limit plus 9 bytes.
  const std::vector<Case> cases = {
      {R"({"a": 1, "b": "x"})", true, R"({"a":"1","b":"x"})"},
      {R"({"a": null, "b": {"c": [true]}})", true, R"({"a":"null","b":"{\"c\":[true]}"})"},
      {R"({"z": "1", "a": "2"})", true, R"({"z":"1","a":"2"})"},  // the text's order
      {"{}", true, "{}"},
      {"[1]", false, "a JSON array, not an object"},
      {R"("text")", false, "a JSON string, not an object"},
      {"group=2", false, "not JSON"},
      {"", false, "not JSON"},
      // The nesting that once overflowed the stack when its value was written out.
      {R"({"group": )" + std::string(60000, '[') + std::string(60000, ']') + "}", false,
       "nested deeper than " + std::to_string(json_io::kMaxDepth) + " levels"},
      {R"({"a": )" + std::string(json_io::kMaxDepth - 1, '[') +
           std::string(json_io::kMaxDepth - 1, ']') + "}",
       true,
       R"({"a":")" + std::string(json_io::kMaxDepth - 1, '[') +
           std::string(json_io::kMaxDepth - 1, ']') + R"("})"},
      {R"({"a": ")" + std::string(LocalAnalytics::kMaxRemoteValuesBytes, 'x') + R"("})", false,
       std::to_string(LocalAnalytics::kMaxRemoteValuesBytes + 9) + " bytes, over the limit of " +
           std::to_string(LocalAnalytics::kMaxRemoteValuesBytes)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with a value of its own to show both outcomes: a successful parse replaces
    // everything, so "kept" disappears, and a refused one leaves the values untouched.
    nlohmann::ordered_json values = {{"kept", "1"}};
    std::string reason;
    EXPECT_EQ(LocalAnalytics::ParseRemoteValues(c.text, values, reason), c.parsed);
    if (c.parsed) {
      EXPECT_EQ(values.dump(), c.content);
    } else {
      EXPECT_EQ(reason, c.content);
      EXPECT_EQ(values.dump(), R"({"kept":"1"})");
    }
  }
}

// The fixture that crashed every start: a values file of 60,000 nested brackets (120 KB).
TEST_F(LocalAnalyticsTest, AValuesFileNestedTooDeepOrTooLargeIsRefusedAndTheGameGoesOn) {
  fs::path path = DataDir() / LocalAnalytics::kRemoteConfigFile;
  WriteFile(path, std::string(60000, '[') + std::string(60000, ']'));
  auto& sdk = Make();
  Listen(sdk);
  sdk.Initialize();
  RunFrames(1);
  EXPECT_FALSE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(notified_, 0);
  // The outermost value is an array too, yet the reason given is the depth, so the nesting is
  // judged before the type.
  EXPECT_TRUE(log_.Contains("nested deeper than " + std::to_string(json_io::kMaxDepth) +
                                " levels; keeping the values before",
                            LogLevel::Warning));

  // A refusal must not stop the watching: a good file is taken up at the next check and gives the
  // single notification counted at the end.
  WriteFile(path, R"({"group": 2})");
  Touch(path);
  RunFrames(1, 1.0f);
  ASSERT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "2");

  // A file far over the limit (sparse, so it costs no disk) is not read at all.
  const auto large = static_cast<std::uintmax_t>(LocalAnalytics::kMaxRemoteValuesBytes) * 1024;
  // Growing the file keeps its start and fills the rest with zero bytes, so the size in the
  // warning is exactly this number.
  fs::resize_file(path, large);
  Touch(path);
  RunFrames(1, 1.0f);
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "2");
  EXPECT_EQ(notified_, 1);
  EXPECT_TRUE(log_.Contains(std::to_string(large) + " bytes, over the limit of " +
                                std::to_string(LocalAnalytics::kMaxRemoteValuesBytes) +
                                "; keeping the values before",
                            LogLevel::Warning));
}

TEST_F(LocalAnalyticsTest, TheSettingsFileIsWrittenWithItsDefaultsAndABrokenOneIsLogged) {
  auto& sdk = MakeWithSettingsFile();
  sdk.Initialize();
  fs::path path = DataDir() / LocalAnalytics::kSettingsFile;
  std::ifstream in(path);
  Json written = Json::parse(in);
  // Compares the whole object, so a new setting with a default has to be added here as well.
  EXPECT_EQ(written, (Json{{"remoteConfigUrl", ""}, {"remoteConfigTimeout", 10}}));
  EXPECT_FALSE(sdk.fetching());

  // The key has no quotes and the object never ends, so this is not JSON. The next service made
  // over the directory meets it and must fall back to an empty address.
  WriteFile(path, "{remoteConfigUrl: ");
  auto& again = MakeWithSettingsFile();
  again.Initialize();
  EXPECT_TRUE(log_.Contains("could not be read; using the default settings", LogLevel::Warning));
  EXPECT_EQ(again.localSettings().remoteConfigUrl, "");
}

// What a kill in the middle of the old, direct write left: warned about on every start.
TEST_F(LocalAnalyticsTest, AnEmptySettingsFileIsWrittenAnewWithItsDefaults) {
  fs::path path = DataDir() / LocalAnalytics::kSettingsFile;
  WriteFile(path, "");
  MakeWithSettingsFile().Initialize();
  // An empty file is treated differently from a broken one: it is replaced without a warning.
  EXPECT_FALSE(log_.Contains("could not be read"));
  EXPECT_EQ(Json::parse(ReadFile(path)),
            (Json{{"remoteConfigUrl", ""}, {"remoteConfigTimeout", 10}}));
  // Nothing is left beside it.
  int files = 0;
  // Matches by prefix, so a temporary file named after the settings file with something added
  // would raise the count to 2.
  for (const auto& entry : fs::directory_iterator(DataDir()))
    if (entry.path().filename().string().starts_with(LocalAnalytics::kSettingsFile)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(LocalAnalyticsTest, AnAddressThatIsNotHttpIsNotFetched) {
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile, R"({"group": 1})");
  auto& sdk = Make({"file:///etc/passwd", 5});
  sdk.Initialize();
  // Refused already within Initialize, so the first frame can serve the file without waiting for a
  // fetch to fail.
  EXPECT_FALSE(sdk.fetching());
  EXPECT_TRUE(log_.Contains("is not an http or https address", LogLevel::Warning));
  RunFrames(1);
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "1");
}

// The answers the fetch tests rely on. The first starts with a byte order mark and has "0110",
// whose leading zero survives only if it stays text.
void Routes(httplib::Server& s, LocalHttpServer&) {
  s.Get("/remote-config", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("\xEF\xBB\xBF{\"group\": \"4\", \"cross\": \"0110\"}", "application/json");
  });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    // The body is a valid object, so only the status makes this a failure. Were the status
    // overlooked, "group" would come out as "9".
    res.status = 404;
    res.set_content(R"({"group": "9"})", "application/json");
  });
  s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    // Valid JSON again, but the digits alone fill the limit and the text around them takes it
    // over, so size is the only ground for refusal.
    res.set_content(
        R"({"group": ")" + std::string(LocalAnalytics::kMaxRemoteValuesBytes, '9') + R"("})",
        "application/json");
  });
}

class LocalAnalyticsFetchTest : public LocalAnalyticsTest {
 protected:
  LocalAnalyticsFetchTest() : server_(Routes) {}
  // Connections close before the server stops.
  void TearDown() override { runtime_.reset(); }
  // Members of a derived class are destroyed before those of its base, so without the reset in
  // TearDown the server would go while the runtime still existed.
  LocalHttpServer server_;
};

TEST_F(LocalAnalyticsFetchTest, AnAddressInTheSettingsFileServesTheValues) {
  // The file is what serves when the address does not.
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile, R"({"group": 1})");
  // Gives only the address; a settings file need not name the timeout for the fetch to start.
  WriteFile(DataDir() / LocalAnalytics::kSettingsFile,
            Json{{"remoteConfigUrl", server_.Url("/remote-config")}}.dump());
  auto& sdk = MakeWithSettingsFile();
  Listen(sdk);
  sdk.Initialize();
  EXPECT_TRUE(sdk.fetching());
  // The answer comes over a real connection in its own time, so the test steps until the values
  // are ready and not for a fixed number of frames.
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return sdk.IsRemoteConfigsReady(); }, 0.0f));
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "4");
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("cross", ""), "0110");
  EXPECT_EQ(notified_, 1);
  // An ASSERT, because the next line reads the first received request.
  ASSERT_EQ(server_.CountReceived("/remote-config"), 1u);
  EXPECT_EQ(server_.received()[0].Header("Accept"), "application/json");
  // Fetched once; the file is not watched meanwhile.
  RunFrames(3, 1.0f);
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "4");
  EXPECT_EQ(notified_, 1);
}

TEST_F(LocalAnalyticsFetchTest, AFailedFetchFallsBackToTheFile) {
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile, R"({"group": 1})");
  auto& sdk = Make({server_.Url("/missing"), 5});
  Listen(sdk);
  sdk.Initialize();
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return sdk.IsRemoteConfigsReady(); }, 0.0f));
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "1");
  // One notification in all: the failed fetch does not count as a delivery, only the file's values
  // do.
  EXPECT_EQ(notified_, 1);
  EXPECT_TRUE(log_.Contains("could not fetch remote values from " + server_.Url("/missing"),
                            LogLevel::Warning));
}

TEST_F(LocalAnalyticsFetchTest, ARefusedConnectionFallsBackToTheFile) {
  RefusingPort refusing;
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile, R"({"group": 3})");
  // Here the failure comes before any HTTP status exists, unlike the 404 above, and must end in
  // the same fallback.
  auto& sdk = Make({refusing.Url("/remote-config"), 5});
  sdk.Initialize();
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return sdk.IsRemoteConfigsReady(); }, 0.0f));
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "3");
}

TEST_F(LocalAnalyticsFetchTest, ABodyOverTheLimitIsRefusedAndTheFileServes) {
  WriteFile(DataDir() / LocalAnalytics::kRemoteConfigFile, R"({"group": 1})");
  auto& sdk = Make({server_.Url("/huge"), 5});
  sdk.Initialize();
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return sdk.IsRemoteConfigsReady(); }, 0.0f));
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("group", ""), "1");
  // The wording differs from the file's "over the limit of", as the body is refused while it is
  // being received, but the limit is the same constant.
  EXPECT_TRUE(log_.Contains("Response body larger than " +
                                std::to_string(LocalAnalytics::kMaxRemoteValuesBytes) + " bytes",
                            LogLevel::Warning));
}

}  // namespace
}  // namespace ss::test

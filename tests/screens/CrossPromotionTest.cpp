/*
 * Tests cross promotion from its plain rules up to a whole run: which ads are enabled and when
 * they show, how a list is parsed, and how the list and its videos travel over HTTP into the cache
 * and onto the screen. The rule tests call static functions without a runtime. The cases that
 * cache videos set a local server's answers, then call StartGame, LoadList and
 * PimVideoCache::OnRuntimeInitialized in that order, so that the cache loop works from the served
 * list. Time is stepped by hand: frames of zero length wait for the network without moving the
 * clock, longer ones exercise pauses and time-outs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "advertising/PimCrossAds.h"
#include "advertising/PimVideoCache.h"
#include "config/PimConfig.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/RecordingAttribution.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/video/TestVideo.h"
#include "platform/video/VideoPlayer.h"
#include "profile/Profile.h"
#include "screens/UiPimVideo.h"
#include "services/Http.h"

namespace ss::test {
namespace {

using CrossAd = PimCrossAds::CrossAd;

// Title and link keep their defaults, as the rule under test looks at the id.
CrossAd Ad(std::string id, std::string url = "", std::string name = "") {
  CrossAd ad;
  ad.id = std::move(id);
  ad.url = std::move(url);
  ad.name = std::move(name);
  return ad;
}

// An id is enabled when the enabling text contains it as a substring, with no separators: in
// "8765" both "87" and "65" match, while "9" does not. The result keeps the order of the list, not
// that of the text.
TEST(CrossPromotionRules, TheEnablingTextEnablesIdsItContains) {
  const std::vector<CrossAd> videos = {Ad("8"), Ad("65"), Ad("9"), Ad(""), Ad("87")};
  std::vector<std::string> ids;
  for (const auto& ad : PimCrossAds::Enabled(videos, "8765")) ids.push_back(ad.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"8", "65", "", "87"}));
}

// A level has to lie above the minimum and divide evenly by the interval: 10 passes with 4 and 5,
// while 12 fails because 12 % 5 is 2. An interval of zero or less has to answer false before the
// remainder is taken, since a remainder by zero is undefined.
TEST(CrossPromotionRules, ShowsAboveTheMinimumOnLevelsDivisibleByTheInterval) {
  struct Case {
    int level, minLevel, interval;
    bool shows;
  };
  for (const Case& c : std::vector<Case>{{10, 4, 5, true},
                                         {4, 4, 5, false},
                                         {12, 4, 5, false},
                                         {5, 4, 5, true},
                                         {15, 4, 5, true},
                                         {10, 4, 0, false},
                                         {10, 4, -5, false}})
    EXPECT_EQ(UiPimVideo::ShouldShow(c.level, c.minLevel, c.interval), c.shows)
        << c.level << " " << c.minLevel << " " << c.interval;
}

// The tag is the third non-empty part of the dotted identifier, so "..com..pim..third" gives
// "third" although its dots are doubled. With fewer than three parts the product name is used
// instead, in lower case and without spaces: "Spring Shot Game" becomes "springshotgame".
TEST(CrossPromotionRules, PublisherTagFromTheIdentifierOrTheProductName) {
  struct Case {
    std::string identifier, product, tag;
  };
  for (const Case& c : std::vector<Case>{{"com.pimgames.springshot", "Springshot", "springshot"},
                                         {"a.b.c.d", "X", "c"},
                                         {"..com..pim..third", "X", "third"},
                                         {"com.pimgames", "Spring Shot Game", "springshotgame"},
                                         {"", "My Game", "mygame"}})
    EXPECT_EQ(PimCrossAds::PublisherFrom(c.identifier, c.product), c.tag) << c.identifier;
}

// The index wraps as a mathematical modulo, so a negative one counts back from the end: -1 of 3 is
// entry 2, and -4 is entry 2 again. The plain C++ remainder would give -1 for both. INT_MIN is
// covered because negating it overflows an int.
TEST(CrossPromotionRules, AStoredRotationIndexAlwaysSelectsAnEntry) {
  struct Case {
    int index;
    size_t count, pick;
  };
  for (const Case& c : std::vector<Case>{{0, 3, 0},
                                         {4, 3, 1},
                                         {-1, 3, 2},
                                         {-3, 3, 0},
                                         {-4, 3, 2},
                                         {INT_MIN, 2, 0},
                                         {INT_MAX, 2, 1}})
    EXPECT_EQ(UiPimVideo::Pick(c.index, c.count), c.pick) << c.index;
}

// The name is what follows the last slash once query and fragment are cut off. The cut has to come
// first: in "clip.mp4?v=1/2#a/b" the last slash belongs to the fragment and would give "b". Names
// that are empty, are dots, or hold a backslash, a colon or a control character give no name at
// all, because the result becomes part of a path on disk.
TEST(CrossPromotionRules, CacheFileNamesArePlainFileNames) {
  struct Case {
    std::string url;
    std::optional<std::string> name;
  };
  for (const Case& c : std::vector<Case>{{"http://h/ads/clip.mp4", "clip.mp4"},
                                         {"http://h/ads/clip.mp4?v=1/2#a/b", "clip.mp4"},
                                         {"clip.mp4", "clip.mp4"},
                                         {"http://h/ads/", std::nullopt},
                                         {"http://h/ads/..", std::nullopt},
                                         {"http://h/ads/.", std::nullopt},
                                         {"http://h/ads/..?x", std::nullopt},
                                         {"http://h/ads/a\\..\\..\\prefs.db", std::nullopt},
                                         {"http://h/ads/c:clip.mp4", std::nullopt},
                                         {std::string("http://h/ads/a\nb"), std::nullopt},
                                         {"", std::nullopt}})
    EXPECT_EQ(PimVideoCache::CacheFileName(c.url), c.name) << c.url;
}

class ListParseTest : public RuntimeTest {};

// Unknown keys such as "x" and "other" are skipped, and a field left out stays an empty string, as
// the url of the second video does. A list without a single video counts as a failure just like
// broken JSON, so a caller with a parsed list can rely on at least one entry.
TEST_F(ListParseTest, ReadsAListWithVideosAndRefusesAnythingElse) {
  auto list = PimCrossAds::ParseList(
      R"({"videos": [{"title": "T", "id": "8", "name": "Game", "url": "u", "link": "l", "x": 1},
                     {"id": "65"}], "other": true})");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->videos.size(), 2u);
  EXPECT_EQ(list->videos[0].title, "T");
  EXPECT_EQ(list->videos[0].link, "l");
  EXPECT_EQ(list->videos[1].id, "65");
  EXPECT_EQ(list->videos[1].url, "");
  for (const char* bad : {"", "not json", "[]", "{}", R"({"videos": []})", R"({"videos": 5})",
                          R"({"videos": {"id": "8"}})", "{\"videos\": [", "null"})
    EXPECT_FALSE(PimCrossAds::ParseList(bad)) << bad;
}

// Builds a small valid list in which the same id repeats, since just the number of entries
// matters. For a count of 2 it gives {"videos": [{"id": "8"},{"id": "8"}]}.
std::string ListOfIds(size_t count) {
  std::string text = R"({"videos": [)";
  for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::string(R"({"id": "8"})");
  return text + "]}";
}

// A list of 400,000 videos (60 MB) was once taken whole.
TEST_F(ListParseTest, AListOverItsLimitsIsRefusedWithALogLine) {
  struct Case {
    std::string what;
    std::string text;
    bool read;
    std::string logged;
  };
  // The brackets are balanced and sit in a field the list does not use, so the text is valid JSON
  // and its depth is the reason left to refuse it.
  const std::string deep = R"({"videos": [{"id": "8", "x": )" + std::string(60000, '[') +
                           std::string(60000, ']') + "}]}";
  // Each refused case breaks one limit alone. The count is tried exactly at the limit, which is
  // still read, and one above it. In the size case a single name already fills kMaxListBytes, so
  // the JSON around it takes the text over the limit while the list holds just one video.
  const Case cases[] = {
      {"as many videos as allowed", ListOfIds(PimCrossAds::kMaxVideos), true, ""},
      {"one video more", ListOfIds(PimCrossAds::kMaxVideos + 1), false,
       "holds " + std::to_string(PimCrossAds::kMaxVideos + 1) + " videos, over the limit of " +
           std::to_string(PimCrossAds::kMaxVideos)},
      {"a text over the size limit",
       R"({"videos": [{"id": "8", "name": ")" + std::string(PimCrossAds::kMaxListBytes, 'n') +
           R"("}]})",
       false, "bytes, over the limit of " + std::to_string(PimCrossAds::kMaxListBytes)},
      {"nested too deep", deep, false, json_io::TooDeepText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case, so that a line logged by an earlier one cannot satisfy the
    // check below.
    LogCapture log;
    auto list = PimCrossAds::ParseList(c.text);
    EXPECT_EQ(list.has_value(), c.read);
    if (!c.read) {
      EXPECT_TRUE(log.Contains(c.logged, LogLevel::Warning));
    }
  }
}

// A local server for the list and the videos; what it answers is set by the test.
class CrossPromotionTest : public RuntimeTest {
 protected:
  CrossPromotionTest()
      : server_([this](httplib::Server& s, LocalHttpServer& self) {
          // Handlers run on the server's own threads, so what a test may change while the server
          // is up is read under mutex_.
          s.Get("/list", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.status = listStatus_;
            res.set_content(list_, "text/plain");
          });
          // Sends the first half of `slow_`, then the rest once the test opens the server.
          s.Get("/videos/slow.mp4", [this, &self](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(slow_.size(), "video/mp4",
                                     [this, &self](size_t offset, size_t, httplib::DataSink& sink) {
                                       // Rounding up keeps the first part at or above one half, so
                                       // a test can wait for a progress of 0.5: 1001 bytes are
                                       // sent as 501 and 500. The server calls this provider again
                                       // with the new offset until the announced size has been
                                       // sent.
                                       const size_t half = (slow_.size() + 1) / 2;
                                       if (offset == 0) return sink.write(slow_.data(), half);
                                       self.WaitOpen();
                                       return sink.write(slow_.data() + offset,
                                                         slow_.size() - offset);
                                     });
          });
          // A slow drip: a few bytes, then nothing until the server stops.
          auto drip = [&self](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [&self](size_t offset, httplib::DataSink& sink) {
                                               // Once these three bytes are out the response has
                                               // begun without an end in sight, so the client sees
                                               // neither an error nor a finished body and has to
                                               // rely on its own time-out.
                                               if (offset == 0) return sink.write("{\"v", 3);
                                               self.Hold();
                                               return false;
                                             });
          };
          s.Get("/list-drip", drip);
          s.Get("/videos/drip.mp4", drip);
          s.Get("/videos/big.mp4", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, the smallest body that has to be refused.
            res.set_content(std::string(PimVideoCache::kMaxVideoBytes + 1, 'v'), "video/mp4");
          });
          // Has to stay behind the fixed /videos/ routes: the server takes the first pattern that
          // matches, and this one would also match slow.mp4, drip.mp4 and big.mp4.
          s.Get(R"(/videos/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            auto it = videos_.find(req.matches[1].str());
            // A name no test has served answers 404, which is how the tests get their
            // "missing.mp4".
            if (it == videos_.end()) {
              res.status = 404;
              return;
            }
            res.set_content(it->second, "video/mp4");
          });
        }) {}

  // Ends the runtime while server_ and the data its handlers read still exist, because TearDown
  // runs before the members of the fixture are destroyed.
  void TearDown() override { runtime_.reset(); }

  // Begins a run. A second call within a test stands for the next launch: the stored list is still
  // there, while the config values below are set anew. A test that needs another address or
  // enabling text has to change it after this call and before the list is first used.
  void StartGame() {
    Start(DefaultOptions());
    // The recorder is handed over here and attribution_ merely points to it, so the pointer has to
    // be taken again for each run.
    attribution_ = &Attribution::Use(std::make_unique<RecordingAttribution>());
    PimConfig::ServerUrls().crossAds = server_.Url("/list");
    PimConfig::AdPlaces().crossAds = "8765";
  }
  // May be called while the server is running; the next request for the list gets the new text and
  // status.
  void Serve(std::string list, int status = 200) {
    std::lock_guard lock(mutex_);
    list_ = std::move(list);
    listStatus_ = status;
  }
  void ServeVideo(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    videos_[name] = std::move(bytes);
  }
  // Takes pairs of id and file name. The pair {"8", "a.mp4"} gives the name "Game 8", an address
  // on the local server, and a link ending in "id=game8&from=", left open so that the publisher
  // tag can be appended when the ad is clicked.
  std::string ListOf(const std::vector<std::pair<std::string, std::string>>& idAndFile) {
    std::string text = R"({"videos": [)";
    for (size_t i = 0; i < idAndFile.size(); ++i) {
      if (i) text += ",";
      const auto& [id, file] = idAndFile[i];
      text += R"({"id": ")" + id + R"(", "name": "Game )" + id + R"(", "url": ")" +
              server_.Url("/videos/" + file) + R"(", "link": "market://details?id=game)" + id +
              R"(&from="})";
    }
    return text + "]}";
  }
  // Writes a clip of 32 by 24 pixels at 10 frames a second, so the default 4 frames last 0.4 s.
  // The bytes are returned rather than the path because each call writes to the same file.
  std::string Video(int frames = 4) {
    std::string error;
    const auto path = dir_.path() / "made.mp4";
    EXPECT_TRUE(WriteTestVideo(path, frames, 10, 32, 24, error)) << error;
    return ReadFile(path);
  }
  // Uses the asset (which starts its download) and waits for the list request to be answered,
  // in frames of no time: the answer comes at the machine's pace, which must not meet the
  // download's time-out on the test's clock.
  void LoadList() {
    // The first wait makes sure the request has reached the server, the second that the client has
    // dealt with the answer. A failed ASSERT here leaves this helper but not the test that called
    // it.
    PimCrossAds::Instance();
    ASSERT_TRUE(StepUntil(
        runtime(), [&] { return server_.CountReceived("/list") > 0; }, 0));
    ASSERT_TRUE(StepUntil(
        runtime(), [&] { return Http::requests().empty(); }, 0));
  }
  // Reads the whole loaded list. PimCrossAds::GetList, in contrast, leaves out the ids that the
  // enabling text does not contain.
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const auto& ad : PimCrossAds::Instance().data.videos) ids.push_back(ad.id);
    return ids;
  }
  bool Cached(const std::string& url) { return PimVideoCache::GetFileFromCache(url).has_value(); }
  // A run whose only video is cut short (it does not decode), in the cache; its address.
  std::string CacheACutVideo() {
    // Half of a valid file downloads with status 200 and is cached like a good one, so the damage
    // shows up when the view tries to play it.
    const std::string clip = Video(4);
    ServeVideo("cut.mp4", clip.substr(0, clip.size() / 2));
    Serve(ListOf({{"8", "cut.mp4"}}));
    StartGame();
    LoadList();
    PimVideoCache::OnRuntimeInitialized();
    const std::string cut = server_.Url("/videos/cut.mp4");
    EXPECT_TRUE(StepUntil(
        runtime(), [&] { return Cached(cut); }, 0));
    return cut;
  }

  // A screen with the view: player, panel with picture, button and caption.
  Ref<UiPimVideo> MakeView() {
    // The view and its player sit on the root and the panel is a child, so hiding the panel does
    // not deactivate the view, which has to go on trying videos.
    Ref<GameObject> root = GameObject::Create("CrossView");
    Ref<GameObject> panel = GameObject::Create("Panel");
    panel->transform().SetParent(&root->transform());
    Ref<GameObject> caption = GameObject::Create("Caption");
    caption->transform().SetParent(&panel->transform());
    auto view = root->AddComponent<UiPimVideo>();
    view->videoPlayer = root->AddComponent<VideoPlayer>();
    view->targetObject = panel;
    view->targetMaterial = panel->AddComponent<RawImage>();
    view->targetButton = panel->AddComponent<Button>();
    view->targetText = caption->AddComponent<Text>();
    // The progress text gets an object of its own outside the panel, because it has to be readable
    // while the panel is hidden.
    Ref<GameObject> progress = GameObject::Create("Progress");
    view->progressText = progress->AddComponent<Text>();
    return view;
  }

  LocalHttpServer server_;
  // Guards list_, listStatus_ and videos_, which the test writes and the server's threads read.
  std::mutex mutex_;
  std::string list_;
  int listStatus_ = 200;
  std::map<std::string, std::string> videos_;
  std::string slow_;  // set before the server is asked for it
  // Null until StartGame has run.
  RecordingAttribution* attribution_ = nullptr;
};

TEST_F(CrossPromotionTest, ADownloadedListReplacesTheBuiltInOneAndIsStoredForTheNextRun) {
  Serve(ListOf({{"8", "a.mp4"}, {"9", "b.mp4"}}));
  StartGame();
  LoadList();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"8", "9"}));

  // Next run: the download fails, and the stored list stands.
  Serve("gone", 404);
  // The new run reads what the first one stored; the server's answer is now a 404, so the ids
  // below can come from storage alone.
  StartGame();
  LoadList();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"8", "9"}));
  EXPECT_EQ(PimCrossAds::GetList().size(), 1u);  // 9 is not in "8765"
}

// The bad texts are served with status 200, so they have to be refused for their content. Each is
// tried in a new run, which also shows that a refused text does not overwrite the stored list:
// otherwise the following run would no longer find "65".
TEST_F(CrossPromotionTest, BadDownloadsKeepTheCurrentList) {
  Serve(ListOf({{"65", "a.mp4"}}));
  StartGame();
  LoadList();
  ASSERT_EQ(Ids(), (std::vector<std::string>{"65"}));
  for (const std::string& bad : {std::string(R"({"videos": []})"), std::string("<html>oops</html>"),
                                 std::string(""), std::string(R"({"videos": "x"})")}) {
    SCOPED_TRACE(bad);
    Serve(bad);
    StartGame();
    LoadList();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"65"}));
  }
}

TEST_F(CrossPromotionTest, CachesEveryEnabledVideoAndLogsEachAnswer) {
  const std::string clip = Video();
  ServeVideo("a.mp4", clip);
  ServeVideo("c.mp4", clip);
  Serve(ListOf({{"8", "a.mp4"}, {"65", "missing.mp4"}, {"87", "c.mp4"}, {"9", "d.mp4"}}));
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  const std::string a = server_.Url("/videos/a.mp4"), c = server_.Url("/videos/c.mp4");
  // c.mp4 stands behind missing.mp4 in the list, so its arrival shows that a 404 does not keep
  // later videos from being fetched.
  ASSERT_TRUE(StepUntil(runtime(), [&] { return Cached(a) && Cached(c); }));
  EXPECT_EQ(ReadFile(*PimVideoCache::GetFileFromCache(a)), clip);
  EXPECT_TRUE(std::filesystem::path(*PimVideoCache::GetFileFromCache(a))
                  .string()
                  .starts_with(App::persistentDataPath()));
  EXPECT_TRUE(log_.Contains("[PimCross] Downloaded code:200 from " + a));
  EXPECT_TRUE(
      log_.Contains("[PimCross] Downloaded code:404 from " + server_.Url("/videos/missing.mp4")));
  EXPECT_FALSE(Cached(server_.Url("/videos/missing.mp4")));
  // Not enabled, so never asked for.
  EXPECT_EQ(server_.CountReceived("/videos/d.mp4"), 0u);
}

// The check of a full cache keeps what it worked out from the list; a changed list, a changed
// enabling text or a cache file gone must still be seen at the next check.
TEST_F(CrossPromotionTest, AFullCacheSeesAChangedListEnablingOrFileAtItsNextCheck) {
  const std::string clip = Video();
  ServeVideo("a.mp4", clip);
  ServeVideo("b.mp4", clip);
  ServeVideo("c.mp4", clip);
  Serve(ListOf({{"8", "a.mp4"}}));
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  const std::string a = server_.Url("/videos/a.mp4"), b = server_.Url("/videos/b.mp4"),
                    c = server_.Url("/videos/c.mp4");
  ASSERT_TRUE(StepUntil(runtime(), [&] { return Cached(a); }));
  RunFrames(60);  // the loop has seen a full cache and waits for its next check

  // A video added to the list.
  PimCrossAds::CrossAd added;
  added.id = "7";
  added.url = b;
  // Changes the loaded list in place, without a new download. Its id "7" is contained in "8765",
  // so the video is enabled from the start.
  PimCrossAds::Instance().data.videos.push_back(added);
  // Sixty frames make one second. With the second already run above, 11 of the 15 seconds have
  // gone by.
  RunFrames(60 * 10);
  EXPECT_FALSE(Cached(b)) << "checked again before the 15 s were up";
  ASSERT_TRUE(StepUntil(runtime(), [&] { return Cached(b); }));

  // A video enabled by a new enabling text.
  PimCrossAds::CrossAd later;
  later.id = "3";
  later.url = c;
  PimCrossAds::Instance().data.videos.push_back(later);
  // Sixteen seconds are longer than the interval between checks, so at least one check has looked
  // at the new entry and passed it over.
  RunFrames(60 * 16);
  EXPECT_FALSE(Cached(c)) << "3 is not in the enabling text";
  const std::string enabling = PimConfig::AdPlaces().crossAds;
  // The text becomes "87653", which now contains "3".
  PimConfig::AdPlaces().crossAds = enabling + "3";
  ASSERT_TRUE(StepUntil(runtime(), [&] { return Cached(c); }));

  // A cached file that went away.
  PimVideoCache::Remove(a);
  ASSERT_FALSE(Cached(a));
  ASSERT_TRUE(StepUntil(runtime(), [&] { return Cached(a); }));
  // One request from the start of the test and one after the removal; the checks in between did
  // not fetch the cached file again.
  EXPECT_EQ(server_.CountReceived("/videos/a.mp4"), 2u);
  PimConfig::AdPlaces().crossAds = enabling;
}

TEST_F(CrossPromotionTest, AFailedDownloadHoldsTheNextOneBackForFiveSeconds) {
  Serve(ListOf({{"8", "missing.mp4"}}));
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  const std::string path = "/videos/missing.mp4";
  ASSERT_TRUE(StepUntil(runtime(), [&] { return server_.CountReceived(path) == 1; }));
  // The server counts a request on arrival, before the client has seen the 404. The pause begins
  // with the client's failure, so the test waits for that before it measures four of the five
  // seconds.
  ASSERT_TRUE(StepUntil(runtime(), [&] { return PimVideoCache::downloading().empty(); }));
  RunFrames(60 * 4);
  EXPECT_EQ(server_.CountReceived(path), 1u) << "asked again before the pause ended";
  ASSERT_TRUE(StepUntil(runtime(), [&] { return server_.CountReceived(path) == 2; }));
}

// A list that drips forever once held its request for the whole run.
TEST_F(CrossPromotionTest, AListDownloadThatDripsIsGivenUpAfterItsTimeOut) {
  Serve(ListOf({{"8", "a.mp4"}}));
  StartGame();
  LoadList();
  ASSERT_EQ(Ids(), (std::vector<std::string>{"8"}));
  // The first run has stored the list with "8", which is what this second run has to fall back on.
  StartGame();
  PimConfig::ServerUrls().crossAds = server_.Url("/list-drip");
  // LoadList cannot be used here, as it waits for the request to end in frames of no time, and
  // this one ends by its time-out.
  PimCrossAds::Instance();
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return server_.CountReceived("/list-drip") > 0; }, 0));
  // Frames of a quarter second (a frame's game time is capped at a third).
  RunFrames((PimCrossAds::kListTimeoutSeconds - 1) * 4, 0.25f);
  ASSERT_EQ(Http::requests().size(), 1u) << "given up too early";
  RunFrames(2 * 4, 0.25f);
  EXPECT_TRUE(Http::requests().empty());
  EXPECT_TRUE(
      log_.Contains("Timed out after " + std::to_string(PimCrossAds::kListTimeoutSeconds) + " s",
                    LogLevel::Warning));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"8"}));
}

// A video that drips once held the cache loop, and every other video behind it, for ever.
TEST_F(CrossPromotionTest, AVideoDownloadThatDripsTimesOutAndTheNextVideoIsFetched) {
  ServeVideo("a.mp4", Video());
  Serve(ListOf({{"8", "drip.mp4"}, {"65", "a.mp4"}}));
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  const std::string drip = server_.Url("/videos/drip.mp4"), a = server_.Url("/videos/a.mp4");
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return server_.CountReceived("/videos/drip.mp4") > 0; }, 0));
  // The clock has stood still since the request went out, so this is the start of the download in
  // game time. The margin of 0.5 s below is two of the quarter-second frames.
  const double start = Time::unscaledTime();
  const std::string failed = "[PimCross] Download of " + drip + " failed: ";
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return log_.Contains(failed, LogLevel::Warning); }, 0.25f));
  const double waited = Time::unscaledTime() - start;
  EXPECT_GE(waited, PimVideoCache::kDownloadTimeoutSeconds - 0.5);
  EXPECT_LE(waited, PimVideoCache::kDownloadTimeoutSeconds + 0.5);
  // The next video follows after the usual pause.
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return log_.Contains("[PimCross] Downloading from " + a); }, 0.25f));
  // Bounds the total by one time-out plus one pause, so the dripping video may delay the one
  // behind it but is not tried a second time first.
  EXPECT_LE(Time::unscaledTime() - start,
            PimVideoCache::kDownloadTimeoutSeconds + PimVideoCache::kRetrySeconds + 0.5);
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return Cached(a); }, 0));
  EXPECT_FALSE(Cached(drip));
}

TEST_F(CrossPromotionTest, AVideoOverTheSizeLimitIsRefusedAndNotFetchedAgainInThisRun) {
  Serve(ListOf({{"8", "big.mp4"}}));
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  const std::string big = server_.Url("/videos/big.mp4");
  // Frames of no time: the body streams at the machine's pace, which must not meet the
  // download's time-out on the test's clock.
  ASSERT_TRUE(StepUntil(
      runtime(),
      [&] {
        return log_.Contains("[PimCross] " + big + " is refused: Response body larger than " +
                                 std::to_string(PimVideoCache::kMaxVideoBytes) +
                                 " bytes; not downloaded again in this run",
                             LogLevel::Warning);
      },
      0));
  RunFrames(200, 1.0f);  // many rechecks of the list
  // A refusal for size lasts for the whole run, unlike a 404, which is asked for again after a
  // pause.
  EXPECT_EQ(server_.CountReceived("/videos/big.mp4"), 1u);
  EXPECT_FALSE(Cached(big));
  EXPECT_FALSE(PimVideoCache::Due(big));

  // The next run tries once more.
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  // The count reaches 2 because the server outlives the run and still holds the first request.
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return server_.CountReceived("/videos/big.mp4") == 2; }, 0));
}

TEST_F(CrossPromotionTest, PlaysACachedVideoOpensItsLinkAndMovesOnAtItsEnd) {
  ServeVideo("a.mp4", Video(4));
  ServeVideo("b.mp4", Video(4));
  Serve(ListOf({{"8", "a.mp4"}, {"65", "b.mp4"}}));
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  const std::string a = server_.Url("/videos/a.mp4"), b = server_.Url("/videos/b.mp4");
  ASSERT_TRUE(StepUntil(runtime(), [&] { return Cached(a) && Cached(b); }));

  // Level 10 meets the rule for showing the promotion, where the tests for a hidden one use 12.
  Profile::SetLevel(10);
  PlayerPrefs::SetInt(UiPimVideo::kIndexKey, -1);  // edited: selects the last entry
  Ref<UiPimVideo> view = MakeView();
  RunFrames(1);
  ASSERT_TRUE(view->targetObject->activeSelf());
  EXPECT_EQ(view->currentCross.id, "65");
  EXPECT_EQ(view->targetText->text, "Game 65");
  EXPECT_EQ(view->targetMaterial->texture, view->videoPlayer->texture());
  EXPECT_TRUE(log_.Contains("[PimCross] Cross Video Prepare Completed Game 65"));
  // Showing the ad reports two tokens and the click below adds two more, in this order. The source
  // is the publisher tag of this game, the target stands for the advertised one.
  EXPECT_EQ(attribution_->tokens(), (std::vector<std::string>{"crshw", "crshwu"}));
  EXPECT_EQ(attribution_->events[0].attributes->at("source"), "springshot");
  EXPECT_EQ(attribution_->events[0].attributes->at("target"), "game65");

  view->targetButton->onClick.Invoke();
  ASSERT_FALSE(runtime().app().openedUrls().empty());
  EXPECT_EQ(runtime().app().openedUrls().back(),
            "market://details?id=game65&from=" + PimCrossAds::Publisher());
  EXPECT_EQ(PimCrossAds::Publisher(), "springshot");
  EXPECT_EQ(attribution_->tokens(),
            (std::vector<std::string>{"crshw", "crshwu", "crclk", "crclku"}));

  // Four frames at 10 a second: after 0.4 s the next video of the rotation plays.
  RunFrames(30, 0.02f);
  EXPECT_EQ(view->currentCross.id, "8");
  // The stored index names the entry to play next. From -1, which selected entry 1, it moved so
  // that entry 0 played, and now it points at entry 1 again.
  EXPECT_EQ(PlayerPrefs::GetInt(UiPimVideo::kIndexKey), 1);
  EXPECT_TRUE(view->targetObject->activeSelf());
}

TEST_F(CrossPromotionTest, AVideoThatDoesNotDecodeIsRemovedAndThePanelStaysHidden) {
  const std::string cut = CacheACutVideo();
  ASSERT_TRUE(Cached(cut));
  // Taken before the view runs, because the cache no longer gives a path once the video has been
  // removed.
  const std::string path = *PimVideoCache::GetFileFromCache(cut);

  Profile::SetLevel(10);
  Ref<UiPimVideo> view = MakeView();
  RunFrames(1);
  EXPECT_FALSE(view->targetObject->activeSelf());
  EXPECT_FALSE(std::filesystem::exists(path));
  // A video that could not be played must not be reported as shown.
  EXPECT_TRUE(attribution_->tokens().empty());
  bool logged = false;
  // Just the start of the line is compared, so the test does not depend on what follows it.
  for (auto& [level, line] : log_.lines())
    logged |= level == LogLevel::Warning &&
              line.starts_with("[PimCross] Cross video Game 8 does not play");
  EXPECT_TRUE(logged);
}

// A video that does not decode was once fetched again at once, and failed again, for ever.
TEST_F(CrossPromotionTest, AnUndecodableVideoIsFetchedAgainOnlyAfterAGrowingBackOff) {
  const std::string cut = CacheACutVideo();
  const std::string fetching = "[PimCross] Downloading from " + cut;
  Profile::SetLevel(10);
  Ref<UiPimVideo> view = MakeView();
  const double base = PimVideoCache::kUndecodableBackoffSeconds;
  for (int failure = 1; failure <= 3; ++failure) {
    SCOPED_TRACE(failure);
    // The view tries the video once it is cached again, and it fails again. A download runs
    // in frames of no time, so it never meets its time-out on the test's clock.
    ASSERT_TRUE(StepUntil(
        runtime(), [&] { return Cached(cut); }, 0));
    ASSERT_TRUE(StepUntil(
        runtime(), [&] { return !Cached(cut); }, 0.5f));
    // The wait doubles with each failure: 1, 2 and then 4 times the base for failures 1, 2 and 3.
    const double wait = base * (1 << (failure - 1));
    EXPECT_TRUE(log_.Contains(
        cut + " did not decode " + std::to_string(failure) + (failure == 1 ? " time" : " times") +
            "; not downloaded again for " + std::to_string(static_cast<int>(wait)) + " s",
        LogLevel::Warning));
    // Earlier downloads have logged the same line, so the test compares with the count at this
    // moment instead of a fixed number.
    const int asked = log_.Count(fetching);
    // Stays at least two seconds short of the back-off, so a fetch seen here would be too early.
    RunFrames(static_cast<int>(wait) - 2, 1.0f);
    EXPECT_EQ(log_.Count(fetching), asked) << "fetched again within the back-off";
    ASSERT_TRUE(StepUntil(
        runtime(), [&] { return log_.Count(fetching) > asked; }, 0.5f));
  }
  EXPECT_FALSE(view->targetObject->activeSelf());
}

TEST_F(CrossPromotionTest, ThePanelShowsHowFarAVideoDownloadIs) {
  // Has to be set before the cache loop starts, as the server reads it without a lock.
  slow_ = Video(4);
  Serve(ListOf({{"8", "slow.mp4"}}));
  StartGame();
  LoadList();
  Profile::SetLevel(10);
  Ref<UiPimVideo> view = MakeView();
  PimVideoCache::OnRuntimeInitialized();
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return view->progressText->text == "Downloading 50%"; }, 0))
      << view->progressText->text;
  EXPECT_FALSE(view->targetObject->activeSelf());
  // Lets the waiting handler send the second half. Once the clip plays, the panel appears and the
  // progress text is cleared.
  server_.Open();
  ASSERT_TRUE(StepUntil(runtime(), [&] { return view->targetObject->activeSelf(); }));
  EXPECT_EQ(view->progressText->text, "");
  EXPECT_EQ(view->currentCross.id, "8");
}

TEST_F(CrossPromotionTest, ALevelWithoutThePromotionShowsNoDownloadProgress) {
  slow_ = Video(4);
  Serve(ListOf({{"8", "slow.mp4"}}));
  StartGame();
  LoadList();
  Profile::SetLevel(12);
  Ref<UiPimVideo> view = MakeView();
  PimVideoCache::OnRuntimeInitialized();
  // Waits until there really is progress to show; otherwise an empty text would prove nothing. The
  // two frames after it give the view the chance to write one.
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return PimVideoCache::progress() >= 0.5f; }, 0));
  RunFrames(2);
  EXPECT_EQ(view->progressText->text, "");
  // Releases the handler that still waits to send its second half, so its response can finish.
  server_.Open();
}

TEST_F(CrossPromotionTest, ShowsNothingOnLevelsOutsideTheRule) {
  ServeVideo("a.mp4", Video(4));
  Serve(ListOf({{"8", "a.mp4"}}));
  StartGame();
  LoadList();
  PimVideoCache::OnRuntimeInitialized();
  // The video is cached before the view exists, which leaves the level as the reason for the
  // hidden panel.
  ASSERT_TRUE(StepUntil(runtime(), [&] { return Cached(server_.Url("/videos/a.mp4")); }));
  Profile::SetLevel(12);
  Ref<UiPimVideo> view = MakeView();
  RunFrames(60);
  EXPECT_FALSE(view->targetObject->activeSelf());
  // A level without the promotion must not use up a turn of the rotation.
  EXPECT_EQ(PlayerPrefs::GetInt(UiPimVideo::kIndexKey), 0);
}

}  // namespace
}  // namespace ss::test

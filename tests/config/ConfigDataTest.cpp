/*
 * Pins down the plain configuration records: the values a freshly built one holds, the JSON text
 * it becomes, and what reading such a text changes. Most tests build a record on the spot, walk or
 * alter it, and compare it by value or by its JSON, so they need no running game. The address
 * tests go through a Runtime and a loaded asset, since the address contains the asset's version.
 * The tick tests read the system clock and the process's time zone, which one of them changes for
 * its own duration.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "config/PimConfigData.h"
#include "platform/core/Json.h"

namespace ss::test {
namespace {

using namespace Pim::Config;
using Type = AdPlace::Type;

bool AllDigits(const std::string& text) {
  // The loop below would accept an empty text, so without this line an address ending right at its
  // question mark would pass.
  if (text.empty()) return false;
  // The cast is needed because isdigit is undefined for negative values, which a plain char above
  // 127 may have.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// One entry rather than none matters: the by-group accessors of PimConfig pick an entry from each
// of these lists, and a text that empties one of them is refused.
TEST(ConfigDefaults, AFreshDynamicDataHoldsOneDefaultEntryInEachOfItsNineLists) {
  DynamicData data;
  EXPECT_EQ(data.gameplay.size(), 1u);
  EXPECT_EQ(data.difficulty.size(), 1u);
  EXPECT_EQ(data.combo.size(), 1u);
  EXPECT_EQ(data.shop.size(), 1u);
  EXPECT_EQ(data.rewards.size(), 1u);
  EXPECT_EQ(data.advertises.size(), 1u);
  EXPECT_EQ(data.notification.size(), 1u);
  EXPECT_EQ(data.dailyReward.size(), 1u);
  EXPECT_EQ(data.profilePreset.size(), 1u);

  EXPECT_EQ(data.update.mode, Update::Mode::Null);
  EXPECT_EQ(data.socials.rateUsLevel, 2);
  EXPECT_TRUE(data.socials.privacyPolicyUrl.starts_with("https://"));
  EXPECT_TRUE(data.socials.privacyPolicyUrl.ends_with("/privacy-policy"));

  const Gameplay& g = data.gameplay[0];
  EXPECT_EQ(g.speed, glm::vec2(1, 1));
  EXPECT_EQ(g.jump, glm::vec3(1, 3, 7));
  EXPECT_EQ(g.ballRogid, glm::vec2(1, 0));
  EXPECT_EQ(g.ballVelocity, glm::vec2(5, 10));
  EXPECT_EQ(g.dynamite, 2.0f);
  EXPECT_EQ(g.themes, glm::ivec2(5, 3));
  EXPECT_EQ(g.challengeStartingBalls, 5);

  EXPECT_EQ(data.rewards[0].winRewardGem, 10);
  EXPECT_TRUE(data.notification[0].items.empty());

  const DailyReward& daily = data.dailyReward[0];
  EXPECT_EQ(daily.timerId, 1);
  EXPECT_EQ(daily.interval, 86400);
  EXPECT_EQ(daily.notif, "");
  EXPECT_TRUE(daily.reward.packs.empty());

  const ProfilePreset& preset = data.profilePreset[0];
  EXPECT_EQ(preset.gems, 0);
  EXPECT_EQ(preset.luckyLevelInitial, 10);
  EXPECT_EQ(preset.luckyLevelInterval, 5);
  EXPECT_EQ(preset.challengeLevelInitial, 5);

  const AdPlaces& ads = data.advertises[0];
  EXPECT_EQ(ads.crossAdsMinLevel, 4);
  EXPECT_EQ(ads.crossAdsInterval, 5);
  EXPECT_EQ(ads.crossAds, "8765");
  EXPECT_EQ(ads.interestitialMinLevel, 4);

  // The lists of items and packs start empty, so the defaults of their elements show only on
  // elements built here.
  EXPECT_EQ(LocalNotificationItem{}.delay, 86400);
  EXPECT_TRUE(LocalNotificationItem{}.texts.empty());
  EXPECT_EQ(RewardData::Pack{}.gems, glm::ivec3(0, 0, 0));
}

TEST(ConfigDefaults, TheTwelveAdPlacesComeInOrderWithTheirTypesNamesAndPatterns) {
  struct Place {
    const char* field;
    Type type;
    const char* name;
    // Length of the active pattern. By default each entry is true, so the length tells the whole
    // pattern: 3 means {true, true, true}.
    size_t activeSize;
  };
  const std::vector<Place> expected = {
      {"winClaim", Type::Rewarded, "win-claim", 1},
      {"winInterst", Type::Interstitial, "win-interst", 3},
      {"prelose", Type::Rewarded, "prelose", 1},
      {"winClaimChallenge", Type::Rewarded, "win-claim-challenge", 1},
      {"luckySpinner", Type::Rewarded, "lucky-spinner", 1},
      {"startChallenge", Type::Rewarded, "start-challenge", 1},
      {"campaignReward", Type::Rewarded, "campaign-reward", 1},
      {"campaignLose", Type::Rewarded, "campaign-lose", 1},
      {"loseInterst", Type::Interstitial, "lose-interst", 3},
      {"shopClaim", Type::Rewarded, "shop-claim", 1},
      {"shopItem", Type::Rewarded, "shop-item", 1},
      {"banner", Type::Banner, "banner", 1},
  };
  AdPlaces ads;
  std::vector<const AdPlace*> places;
  std::vector<std::string> fields;
  ForEachField(ads, [&](std::string_view name, auto& field) {
    // The walk passes each member with its own type, so plain numbers such as crossAdsMinLevel
    // come by too. The test has to be made at compile time, because the address of an int could
    // not be pushed into places.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, AdPlace>) {
      places.push_back(&field);
      fields.emplace_back(name);
    }
  });
  // Stops the test here on a different count, because the loop below indexes all three lists by
  // the same i.
  ASSERT_EQ(places.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].field);
    EXPECT_EQ(fields[i], expected[i].field);
    EXPECT_EQ(places[i]->type, expected[i].type);
    EXPECT_EQ(places[i]->name, expected[i].name);
    EXPECT_EQ(places[i]->reward, 3);
    EXPECT_EQ(places[i]->active, std::vector<bool>(expected[i].activeSize, true));
    EXPECT_EQ(places[i]->Index, 0);
  }
}

TEST(ConfigDefaults, StaticDataHasEmptyZonesAndTokensAndTwoDefaultCameraPoses) {
  StaticData data;
  for (const AdZone* zone :
       {&data.adZones.banner, &data.adZones.rewarded, &data.adZones.interstitial}) {
    EXPECT_TRUE(zone->zoneIran.empty());
    EXPECT_TRUE(zone->zoneGoogle.empty());
    EXPECT_TRUE(zone->zoneAdMob.empty());
    EXPECT_TRUE(zone->zoneIOS.empty());
  }
  std::vector<std::string> tokens;
  // The walk goes in declaration order, which the pairing check below relies on.
  ForEachField(data.metrix, [&](std::string_view name, const std::string& token) {
    tokens.emplace_back(name);
    EXPECT_TRUE(token.empty()) << name;
  });
  // Every event comes as a plain token and its Unique twin, right after it.
  ASSERT_EQ(tokens.size(), 22u);
  // The size asserted above is even, so i + 1 stays in range up to the last pair, 20 and 21.
  for (size_t i = 0; i < tokens.size(); i += 2) EXPECT_EQ(tokens[i + 1], tokens[i] + "Unique");

  EXPECT_EQ(data.playersDistance, 2.0f);
  for (const auto* pose : {&data.camera.playing, &data.camera.finished}) {
    EXPECT_EQ(pose->blending, glm::vec3(1, 1, 1));
    EXPECT_EQ(pose->position, glm::vec3(1, 1, 1));
    EXPECT_EQ(pose->rotation, glm::vec3(0, 0, 0));
  }
  // The keys belong to the asset itself and not to its static part, so they are built separately.
  ApiKeys keys;
  EXPECT_EQ(keys.gameAnalyticsGoogle, ApiKeys::GameAnalyticsKeys{});
  EXPECT_TRUE(keys.gameAnalyticsIran.secretKey.empty());
}

TEST(ConfigJson, WritesVectorsAsObjectsEnumerationsAsIntegersAndPlacesWithTheirFourMembers) {
  DynamicData data;
  data.update.mode = Update::Mode::Force;
  // Comparing parsed values instead of text makes the checks below independent of spacing and
  // member order.
  auto json = nlohmann::json::parse(ToJson(data));

  // Whole objects are compared, so an extra member would fail as well as a wrong value.
  EXPECT_EQ(json["update"], nlohmann::json::parse(R"({"mode":2})"));
  EXPECT_EQ(json["gameplay"][0]["speed"], nlohmann::json::parse(R"({"x":1,"y":1})"));
  EXPECT_EQ(json["gameplay"][0]["jump"], nlohmann::json::parse(R"({"x":1,"y":3,"z":7})"));
  const auto& themes = json["gameplay"][0]["themes"];
  // The JSON library holds 5 and 5.0 to be equal, so the comparison below would not notice a
  // themes value written as a float. Only this check does.
  EXPECT_TRUE(themes["x"].is_number_integer());
  EXPECT_EQ(themes, nlohmann::json::parse(R"({"x":5,"y":3})"));
  // With just these four members in the object, Index is shown to stay out of the text.
  EXPECT_EQ(json["advertises"][0]["winInterst"],
            nlohmann::json::parse(
                R"({"type":1,"name":"win-interst","reward":3,"active":[true,true,true]})"));
  EXPECT_EQ(json["advertises"][0]["banner"]["type"], 2);
  // The record has no members to write, yet its one entry must still appear, or the list would
  // read back as empty.
  EXPECT_EQ(json["difficulty"], nlohmann::json::parse("[{}]"));

  std::vector<std::string> members;
  // The plain json type sorts its keys, which would hide the order they were written in. The
  // ordered type keeps it.
  const auto ordered = nlohmann::ordered_json::parse(ToJson(data));
  for (auto& [key, value] : ordered.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"update", "socials", "gameplay", "difficulty",
                                               "combo", "shop", "rewards", "advertises",
                                               "notification", "dailyReward", "profilePreset"}));
}

TEST(ConfigJson, EveryValueSurvivesARoundTrip) {
  DynamicData data;
  data.update.mode = Update::Mode::Soft;
  data.socials = {7, "https://pimgames.com/p"};
  // Two entries where the default has one, so reading must set the length of the list as well as
  // its values.
  data.gameplay = {Gameplay{}, Gameplay{}};
  // Fractions such as 1.5 and 0.25 are exact in binary, so equality after the round trip needs no
  // tolerance.
  data.gameplay[1].speed = {1.5f, 0.25f};
  data.gameplay[1].jump = {0.5f, 2, 9};
  data.gameplay[1].themes = {4, 2};
  data.rewards[0].winRewardGem = 12;
  data.advertises[0].crossAds = "91";
  // Shorter than the default pattern of three, which shows that reading replaces a pattern instead
  // of laying it over the old one.
  data.advertises[0].winInterst.active = {false, true};
  data.advertises[0].winInterst.reward = -1;
  data.advertises[0].winInterst.Index = 9;  // not stored
  data.notification[0].items = {{3600, {"A|b", "C|d"}}};
  data.dailyReward[0].notif = "Ready|Claim";
  data.dailyReward[0].reward.packs = {{{1, 2, 3}}};
  data.profilePreset[0].challengeLevelInitial = 8;

  DynamicData back;
  // The string that ToJson returns lives until the end of this statement, so the view into it is
  // good only during the call.
  ASSERT_TRUE(FromJson(std::string_view(ToJson(data)), back));
  EXPECT_EQ(back.advertises[0].winInterst.Index, 0);
  back.advertises[0].winInterst.Index = 9;
  EXPECT_EQ(ToJson(back), ToJson(data));
  // Equal texts alone would not reveal a member missing from both writing and reading, so some
  // values are also compared directly.
  EXPECT_EQ(back.gameplay[1].jump, glm::vec3(0.5f, 2, 9));
  EXPECT_EQ(back.advertises[0].winInterst.active, (std::vector<bool>{false, true}));
}

TEST(ConfigJson, MembersLeftOutKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  struct Case {
    const char* text;
    // A lambda without captures converts to this plain function pointer, so each case carries its
    // own checks.
    void (*check)(const DynamicData&);
  };
  const Case cases[] = {
      {R"({"socials":{"rateUsLevel":4,"privacyPolicyUrl":"https://pimgames.com/x"}})",
       [](const DynamicData& d) {
         EXPECT_EQ(d.socials.rateUsLevel, 4);
         EXPECT_EQ(d.socials.privacyPolicyUrl, "https://pimgames.com/x");
         // Comparing the texts covers each stored member of the list in one step.
         EXPECT_EQ(ToJson(d.gameplay), ToJson(DynamicData{}.gameplay));
         EXPECT_EQ(ToJson(d.advertises), ToJson(DynamicData{}.advertises));
         EXPECT_EQ(d.profilePreset.size(), 1u);
         EXPECT_EQ(d.profilePreset[0].luckyLevelInitial, 10);
       }},
      {R"({"gameplay":[{"dynamite":4},{"jump":{"y":5}}],"later":{"a":1}})",
       [](const DynamicData& d) {
         // ASSERT returns from the lambda, so gameplay[1] is not touched when the list is too
         // short.
         ASSERT_EQ(d.gameplay.size(), 2u);
         EXPECT_EQ(d.gameplay[0].dynamite, 4.0f);
         EXPECT_EQ(d.gameplay[0].speed, glm::vec2(1, 1));
         // An entry starts from its defaults and takes only what the text names: (1, 3, 7) with y
         // set to 5 becomes (1, 5, 7).
         EXPECT_EQ(d.gameplay[1].jump, glm::vec3(1, 5, 7));
         EXPECT_EQ(d.gameplay[1].dynamite, 2.0f);
       }},
      {R"({"advertises":[{"prelose":{"reward":5}}]})",
       [](const DynamicData& d) {
         // The same holds one level deeper: inside a place that names only its reward, name and
         // pattern stay.
         const AdPlace& p = d.advertises[0].prelose;
         EXPECT_EQ(p.reward, 5);
         EXPECT_EQ(p.name, "prelose");
         EXPECT_EQ(p.active, std::vector<bool>{true});
         EXPECT_EQ(d.advertises[0].winInterst.active.size(), 3u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh record for each case, so no value read by an earlier one can pass for a default.
    DynamicData data;
    ASSERT_TRUE(FromJson(std::string_view(c.text), data));
    c.check(data);
  }
}

class ServerUrlsTest : public ConfigTest {};

TEST_F(ServerUrlsTest, AddressesEndInTheTickCountAndTheConfigAddressCarriesTheVersion) {
  StartWithConfig(R"({"version": 3, "serverUrls": {"config": "https://cfg.test/game/",
                                                   "crossAds": "https://cfg.test/ads/x.txt"}})");
  const ServerUrls& urls = PimConfig::ServerUrls();

  const std::string config = urls.ConfigUrl();
  const std::string prefix = "https://cfg.test/game/3/config.txt?";
  // Guards the substr below, which throws when the text is shorter than the prefix.
  ASSERT_TRUE(config.starts_with(prefix)) << config;
  EXPECT_TRUE(AllDigits(config.substr(prefix.size()))) << config;

  const std::string cross = urls.CrossAdsUrl();
  ASSERT_TRUE(cross.starts_with("https://cfg.test/ads/x.txt?")) << cross;
  EXPECT_TRUE(AllDigits(cross.substr(cross.find('?') + 1))) << cross;

  // Calls in different ticks give different addresses.
  const std::string first = urls.ConfigUrl();
  std::string later = first;
  // Two calls may fall in the same tick, so the test repeats until the address changes. The limit
  // makes a clock that stands still fail the test instead of hanging it.
  for (int i = 0; i < 1000000 && later == first; ++i) later = urls.ConfigUrl();
  EXPECT_NE(later, first);
}

TEST(ServerUrlsTicks, CountHundredNanosecondsFromYearOneInLocalTime) {
  const long long ticks = std::stoll(ServerUrls::TickCount());
  const long long unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
  // There are 10,000,000 ticks of 100 ns in a second, and 719162 days of 86400 s, or 62135596800
  // s, from the start of year 1 to the start of 1970.
  const long long fromYearOne = ticks / 10000000 - 62135596800LL;
  // Local time lies within 14 hours of universal time.
  EXPECT_LE(std::llabs(fromYearOne - unixSeconds), 14 * 3600 + 60);
}

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The text is copied because the pointer from getenv may no longer be good after setenv.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ value; changing the variable alone need not reach
    // later local time conversions.
    tzset();
  }
  ~TimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Without a value when TZ was not set at all. The destructor then removes the variable, which is
  // not the same as setting it to an empty text.
  std::optional<std::string> old_;
};

TEST(ServerUrlsTicks, FollowTheLocalTimeZone) {
  // Each reading sits in its own block, so the first zone is undone before the second is set.
  long long utc = 0, east = 0;
  {
    TimeZone zone("UTC0");
    utc = std::stoll(ServerUrls::TickCount());
  }
  {
    // POSIX zones count west as positive: this one is 5 h 30 min ahead of universal time.
    TimeZone zone("XST-05:30");
    east = std::stoll(ServerUrls::TickCount());
  }
  // 5 h 30 min is 19800 s, or 198,000,000,000 ticks. The tolerance of 5 s below allows for the
  // time that passes between the readings.
  const long long offsetSeconds = (east - utc) / 10000000;
  EXPECT_NEAR(static_cast<double>(offsetSeconds), 5.5 * 3600, 5);
}

}  // namespace
}  // namespace ss::test

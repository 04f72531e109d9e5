/*
 * Checks the game's configuration, from the packaged asset down to the values that a player's
 * group selects. Most tests build a small JSON asset, start a Runtime on it through the fixture,
 * and read it back through PimConfig's static accessors. Loading waits for the first access, so
 * whatever must influence it, such as a stored copy or the debug switch, has to be in place before
 * that. The Runtime's preferences and log are the shared state: a relaunch keeps the folders and
 * the asset, which shows what was really stored, and the log shows why a value was refused.
 */
#include "config/PimConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "platform/core/App.h"
#include "platform/core/Json.h"
#include "platform/prefs/Prefs.h"
#include "storage/Core.h"
#include "storage/PlayerPrefsEx.h"

namespace ss::test {
namespace {

using namespace Pim::Config;

// A PimConfig asset of this version whose dynamic part is `dynamicData`.
std::string Asset(int version, const nlohmann::json& dynamicData) {
  nlohmann::json asset;
  asset["version"] = version;
  // Callers that pass {} get a JSON null here, because empty braces default-construct the value.
  asset["dynamicData"] = dynamicData;
  return asset.dump();
}

// A dynamic part whose rewards list holds one entry per given gem count.
nlohmann::json RewardsList(std::vector<int> gems) {
  // The gem counts 10 and 11 become {"rewards":[{"winRewardGem":10},{"winRewardGem":11}]}; the
  // value read back therefore tells which entry was chosen.
  nlohmann::json list = nlohmann::json::array();
  for (int g : gems) list.push_back({{"winRewardGem", g}});
  return {{"rewards", list}};
}

class PimConfigTest : public ConfigTest {};

TEST_F(PimConfigTest, TheShippedAssetIsAWholePlayableConfiguration) {
  StartWithConfig(std::nullopt);
  PimConfig& config = PimConfig::Instance();
  // Read before the checks below use other accessors, so that only messages from starting and
  // loading count. Anything above Info means that the asset needed a correction.
  for (const auto& [level, line] : log_.lines())
    EXPECT_EQ(level, LogLevel::Info) << "loading the shipped asset said: " << line;

  EXPECT_GE(config.version, 1);
  EXPECT_TRUE(config.serverUrls.config.starts_with("https://"));
  EXPECT_TRUE(config.serverUrls.config.ends_with("/"));
  EXPECT_TRUE(config.serverUrls.crossAds.starts_with("https://"));
  EXPECT_FALSE(PimConfig::EmptyGroupList(config.dynamicData));

  for (const AdZone* zone : {&PimConfig::AdZones().banner, &PimConfig::AdZones().rewarded,
                             &PimConfig::AdZones().interstitial})
    EXPECT_FALSE(zone->IsOff());

  // Attribution tokens: set, distinct, and short enough to be sent at all.
  std::vector<std::string> tokens;
  ForEachField(PimConfig::Metrix(), [&](std::string_view name, const std::string& token) {
    EXPECT_FALSE(token.empty()) << name;
    EXPECT_LT(token.size(), 8u) << name;
    // A token joins the list only after this loop, so it is never compared with itself and each
    // pair is compared once.
    for (const auto& other : tokens) EXPECT_NE(token, other) << name;
    tokens.push_back(token);
  });

  // A default-constructed record supplies the names and types that the asset has to keep.
  const Pim::Config::AdPlaces defaults;
  for (const auto& places : config.dynamicData.advertises) {
    // Names are the analytics placements and types choose the ad kind: the asset keeps both.
    ForEachField(
        const_cast<Pim::Config::AdPlaces&>(places), [&](std::string_view name, const auto& field) {
          // AdPlaces has fields of other types too, such as the text crossAds. They are passed
          // over at compile time, since the checks below would not compile for them.
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, AdPlace>) {
            const AdPlace* original = nullptr;
            // The inner walk looks for the default place under the same field name and keeps its
            // address, which stays valid because the default record outlives the loop.
            ForEachField(const_cast<Pim::Config::AdPlaces&>(defaults),
                         [&](std::string_view n, const auto& f) {
                           if constexpr (std::is_same_v<std::remove_cvref_t<decltype(f)>, AdPlace>)
                             if (n == name) original = &f;
                         });
            // A failed ASSERT leaves only this call of the visitor, which is enough to keep the
            // null pointer from being read below; the walk then goes on with the next field.
            ASSERT_TRUE(original) << name;
            EXPECT_EQ(field.name, original->name) << name;
            EXPECT_EQ(field.type, original->type) << name;
            EXPECT_GT(field.reward, 0) << name;
            // An empty list fails here as well, because the search then returns the end at once.
            EXPECT_NE(std::find(field.active.begin(), field.active.end(), true), field.active.end())
                << name << " never shows an ad";
          }
        });
    EXPECT_GE(places.crossAdsInterval, 1);
  }

  for (const auto& notifications : config.dynamicData.notification)
    for (const auto& item : notifications.items) {
      EXPECT_GT(item.delay, 0);
      // Without this check an item with no texts would pass the loop below unnoticed.
      EXPECT_FALSE(item.texts.empty());
      for (const auto& text : item.texts) EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 1);
    }
  for (const auto& daily : config.dynamicData.dailyReward) {
    // What the start-up services need to install the daily reminder.
    EXPECT_GT(daily.interval, 10);
    EXPECT_GE(daily.notif.size(), 5u);
    EXPECT_EQ(std::count(daily.notif.begin(), daily.notif.end(), '|'), 1);
  }
  for (const auto& preset : config.dynamicData.profilePreset) {
    EXPECT_GE(preset.luckyLevelInterval, 1);
    EXPECT_GE(preset.luckyLevelInitial, 1);
    EXPECT_GE(preset.challengeLevelInitial, 1);
  }
  for (const auto& gameplay : config.dynamicData.gameplay) {
    EXPECT_GE(gameplay.themes.x, 1);
    EXPECT_GE(gameplay.themes.y, 1);
    EXPECT_GE(gameplay.challengeStartingBalls, 1);
  }
  EXPECT_GT(config.staticData.playersDistance, 0);
  EXPECT_EQ(PimConfig::Update().mode, Pim::Config::Update::Mode::Null);
}

TEST_F(PimConfigTest, ByGroupAccessorsTakeTheNonNegativeRemainderOfTheGroup) {
  struct Case {
    std::vector<int> entries;
    int group;
    int expected;
  };
  // The entry is the group modulo the list's size, moved up into range when negative. For -4 and
  // three entries C++ gives -1, and adding 3 gives index 2, hence 102. INT_MIN leaves -2 and so
  // index 1; it is listed because its absolute value does not fit an int. INT_MAX leaves 1
  // directly.
  const std::vector<Case> cases = {
      {{100, 101}, 5, 101},
      {{100, 101}, 4, 100},
      {{100}, 0, 100},
      {{100}, 7, 100},
      {{100}, -3, 100},
      {{100, 101}, -1, 101},
      {{100, 101, 102}, -4, 102},
      {{100, 101, 102}, INT_MIN, 101},
      {{100, 101, 102}, INT_MAX, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entries.size() << " entries, group " << c.group);
    StartWithConfig(Asset(1, RewardsList(c.entries)));
    PimConfig::SetGroup(c.group);
    EXPECT_EQ(PimConfig::Rewards().winRewardGem, c.expected);
  }
}

TEST_F(PimConfigTest, EveryListFollowsTheGroupAtOnceWithoutAReload) {
  // Two empty objects give entries with equal values, so only their addresses can tell them apart
  // below.
  nlohmann::json two = nlohmann::json::array({nlohmann::json::object(), nlohmann::json::object()});
  nlohmann::json data = {
      {"gameplay", {{{"dynamite", 1}}, {{"dynamite", 2}}}},
      {"difficulty", two},
      {"combo", two},
      {"shop", two},
      {"rewards", {{{"winRewardGem", 1}}, {{"winRewardGem", 2}}}},
      {"advertises", {{{"crossAds", "1"}}, {{"crossAds", "2"}}}},
      {"notification", {{{"items", nlohmann::json::array()}}, {{"items", {{{"delay", 2}}}}}}},
      {"dailyReward", {{{"timerId", 1}}, {{"timerId", 2}}}},
      {"profilePreset", {{{"gems", 1}}, {{"gems", 2}}}},
  };
  StartWithConfig(Asset(1, data));
  // Taken once, before the group changes: for every group the accessors must return elements of
  // this same record.
  DynamicData& d = PimConfig::DynamicData();
  // Groups 2 and 3 wrap round to entries 0 and 1.
  for (int group : {0, 1, 2, 3}) {
    SCOPED_TRACE(group);
    PimConfig::SetGroup(group);
    const size_t i = group % 2;
    EXPECT_EQ(&PimConfig::Gameplay(), &d.gameplay[i]);
    EXPECT_EQ(&PimConfig::Difficulty(), &d.difficulty[i]);
    EXPECT_EQ(&PimConfig::Combo(), &d.combo[i]);
    EXPECT_EQ(&PimConfig::Shop(), &d.shop[i]);
    EXPECT_EQ(&PimConfig::Rewards(), &d.rewards[i]);
    EXPECT_EQ(&PimConfig::AdPlaces(), &d.advertises[i]);
    EXPECT_EQ(&PimConfig::Notifications(), &d.notification[i]);
    EXPECT_EQ(&PimConfig::DailyReward(), &d.dailyReward[i]);
    EXPECT_EQ(&PimConfig::ProfilePreset(), &d.profilePreset[i]);
    // The addresses alone do not show that the entries kept the asset's order. This does: group 3
    // gives index 1, whose timerId is 2.
    EXPECT_EQ(PimConfig::DailyReward().timerId, static_cast<int>(i) + 1);
  }
}

TEST_F(PimConfigTest, DirectAccessorsReachTheAssetsRecords) {
  StartWithConfig(R"({"version": 2,
    "serverUrls": {"config": "https://cfg.test/"},
    "apiKeys": {"gameAnalyticsGoogle": {"gameKey": "g"}},
    "dynamicData": {"update": {"mode": 2}, "socials": {"rateUsLevel": 6}},
    "staticData": {"adZones": {"rewarded": {"zoneGoogle": "rw"}},
                   "metrix": {"adShow": "tok"}, "playersDistance": 3}})");
  PimConfig& config = PimConfig::Instance();
  EXPECT_EQ(config.version, 2);
  // Comparing addresses shows that the accessor returns the record itself and not a copy; changes
  // made in place rely on that.
  EXPECT_EQ(&PimConfig::ServerUrls(), &config.serverUrls);
  EXPECT_EQ(PimConfig::ServerUrls().config, "https://cfg.test/");
  EXPECT_EQ(PimConfig::ApiKeys().gameAnalyticsGoogle.gameKey, "g");
  EXPECT_EQ(&PimConfig::DynamicData(), &config.dynamicData);
  EXPECT_EQ(&PimConfig::StaticData(), &config.staticData);
  EXPECT_EQ(PimConfig::Update().mode, Update::Mode::Force);
  EXPECT_EQ(PimConfig::Socials().rateUsLevel, 6);
  EXPECT_EQ(PimConfig::AdZones().rewarded.zoneGoogle, "rw");
  EXPECT_EQ(PimConfig::Metrix().adShow, "tok");
  EXPECT_EQ(PimConfig::StaticData().playersDistance, 3.0f);
}

TEST_F(PimConfigTest, GroupLivesInThePreferenceStore) {
  StartWithConfig(Asset(1, RewardsList({100, 101})));
  EXPECT_EQ(PimConfig::Group(), 0);
  PimConfig::SetCurrentGroup(3);
  EXPECT_EQ(PlayerPrefs::GetInt("GlobalConfig.Group"), 3);
  // No save is called between setting the group and the relaunch, so the group has to outlast it
  // without one.
  RelaunchWithConfig();
  EXPECT_EQ(PimConfig::Group(), 3);
  // Group 3 on two entries gives index 1, hence 101.
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 101);
}

TEST_F(PimConfigTest, InPlaceChangesAreSavedUnderNameAndVersionAndWinAfterARestart) {
  StartWithConfig(Asset(4, RewardsList({10})));
  // The accessors return references into the live record, so these assignments change the
  // configuration itself, but only Save puts them in the store.
  PimConfig::AdPlaces().crossAds = "12";
  PimConfig::Rewards().winRewardGem = 77;
  PimConfig::Save();
  // The key is "PimConfig" followed by the asset's version, here 4, and the value is the whole
  // dynamic part as JSON.
  EXPECT_EQ(PlayerPrefsEx::GetString("PimConfig4"), ToJson(PimConfig::DynamicData()));

  RelaunchWithConfig();
  EXPECT_EQ(PimConfig::AdPlaces().crossAds, "12");
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 77);

  // A build with another version does not see it; the older build still does.
  RelaunchWithConfig(Asset(5, RewardsList({10})));
  // Version 5 looks under a key that nothing has written, so the packaged 10 shows again. The
  // asset leaves out crossAds, which therefore has its default.
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 10);
  EXPECT_EQ(PimConfig::AdPlaces().crossAds, "8765");
  // Going back to version 4 shows that the run of version 5 left the older copy alone.
  RelaunchWithConfig(Asset(4, RewardsList({10})));
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 77);
}

TEST_F(PimConfigTest, AStoredCopyWithAnEmptyListIsRefusedAndThePackagedValuesStay) {
  StartWithCore();
  // Stored before anything reads the configuration, because the copy is considered when the
  // configuration loads. Its rewards list is sound; only gameplay is empty.
  PlayerPrefsEx::SetString("PimConfig1", R"({"rewards":[{"winRewardGem":50}],"gameplay":[]})");
  Resources::AddText("Configs/PimConfig", Asset(1, RewardsList({10, 11})));
  PimConfig::SetGroup(-1);
  // Group -1 picks the last of the asset's two entries. The stored list would give 50, so 11 shows
  // that the copy is refused as a whole and not just its empty list.
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 11);
  // The asset has no gameplay list either; a list that is left out has one default entry.
  EXPECT_EQ(PimConfig::DynamicData().gameplay.size(), 1u);
  EXPECT_TRUE(log_.Contains("Stored configuration PimConfig1 is refused: its list \"gameplay\"",
                            LogLevel::Warning));
}

TEST_F(PimConfigTest, AListEmptiedInPlaceGetsADefaultEntryInsteadOfAReadOutOfRange) {
  StartWithConfig(Asset(1, RewardsList({10, 11})));
  // Emptied after loading, when the check on stored and parsed records can no longer catch it, so
  // the accessor itself has to cope.
  PimConfig::DynamicData().rewards.clear();
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 10);
  // The cleared first entry also held 10, so the size is what tells: one new entry, not the
  // asset's two.
  EXPECT_EQ(PimConfig::DynamicData().rewards.size(), 1u);
  EXPECT_TRUE(log_.Contains("Configuration list rewards is empty", LogLevel::Error));
}

TEST_F(PimConfigTest, ParsingRefusesARecordWithAnyEmptyPerGroupList) {
  StartWithConfig(Asset(1, {}));
  for (const char* list : {"gameplay", "difficulty", "combo", "shop", "rewards", "advertises",
                           "notification", "dailyReward", "profilePreset"}) {
    SCOPED_TRACE(list);
    // Only the list under test is present and empty. The others are left out, which is no reason
    // to refuse, as "{}" is accepted in the next test. The valid socials part does not save the
    // record.
    nlohmann::json text = {{"socials", {{"rateUsLevel", 9}}}, {list, nlohmann::json::array()}};
    EXPECT_FALSE(PimConfig::ParseDynamicData(text.dump(), "Remote text"));
    // The message names the list, so a line logged in an earlier round cannot satisfy this check.
    EXPECT_TRUE(
        log_.Contains("Remote text is refused: its list \"" + std::string(list) + "\" is empty",
                      LogLevel::Warning));
  }
}

TEST_F(PimConfigTest, ParsingTakesAnyJsonObjectAndNothingElse) {
  StartWithConfig(Asset(1, {}));
  auto empty = PimConfig::ParseDynamicData("{}", "Remote text");
  ASSERT_TRUE(empty);
  EXPECT_EQ(ToJson(*empty), ToJson(DynamicData{}));

  auto socials = PimConfig::ParseDynamicData(
      R"({"socials":{"rateUsLevel":5,"privacyPolicyUrl":"https://pimgames.com/pp"}})", "Remote");
  ASSERT_TRUE(socials);
  EXPECT_EQ(socials->socials.rateUsLevel, 5);
  EXPECT_EQ(socials->socials.privacyPolicyUrl, "https://pimgames.com/pp");
  // Defaults plus the parsed socials: equality shows that parsing one part leaves every other part
  // at its default.
  DynamicData expected;
  expected.socials = socials->socials;
  EXPECT_EQ(ToJson(*socials), ToJson(expected));

  // Valid JSON that is not an object is refused, even an object quoted as a string, and so are
  // empty, cut-off and plain text.
  for (const char* text : {"", "[]", "5", "null", "\"{}\"", "{\"rewards\":", "nope"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(PimConfig::ParseDynamicData(text, "Remote text"));
  }
  EXPECT_TRUE(log_.Contains("Remote text is not used: it is not a configuration record",
                            LogLevel::Warning));
}

TEST_F(PimConfigTest, DebugModeIsOnForAStoredValueAboveZero) {
  struct Case {
    int stored;
    bool on;
  };
  for (Case c : {Case{1, true}, Case{2, true}, Case{0, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.stored);
    StartWithConfig(Asset(1, {}));
    // Written straight to the store, since SetDebugMode takes a bool and could not produce 2 or
    // -1. The -1 shows that the rule is "above zero" and not "other than zero".
    PlayerPrefs::SetInt("GlobalConfigs.DebugMode", c.stored);
    EXPECT_EQ(PimConfig::DebugMode(), c.on);
  }
}

// Plays the console's part: it records each switch in order and keeps the information provider it
// is given.
struct ConsoleProbe {
  std::vector<bool> switches;
  PimConfig::InfoProvider provider;
  // Both hooks capture this, so the probe must neither move nor be destroyed while the
  // configuration may still call them.
  PimConfig::ConsoleHooks Hooks() {
    return {[this](bool on) { switches.push_back(on); },
            [this](PimConfig::InfoProvider p) { provider = std::move(p); }};
  }
};

TEST_F(PimConfigTest, DebugModeSwitchesTheConsoleAtOnceAndAtTheNextStart) {
  StartWithConfig(Asset(1, {}));
  ConsoleProbe console;
  PimConfig::AttachConsole(console.Hooks());
  // Debug mode is off, so attaching alone switches nothing.
  EXPECT_TRUE(console.switches.empty());

  PimConfig::SetDebugMode(true);
  EXPECT_EQ(PlayerPrefs::GetInt("GlobalConfigs.DebugMode"), 1);
  PimConfig::SetDebugMode(false);
  EXPECT_EQ(PlayerPrefs::GetInt("GlobalConfigs.DebugMode"), 0);
  EXPECT_EQ(console.switches, (std::vector<bool>{true, false}));

  // Loading the configuration in debug mode switches the console on.
  PimConfig::SetDebugMode(true);
  RelaunchWithConfig();
  // A new probe, so that the switches recorded before the relaunch do not count.
  ConsoleProbe next;
  PimConfig::AttachConsole(next.Hooks());
  // Debug mode is already stored as on, but the configuration has not been loaded yet, so the
  // console hears nothing until the first access below.
  EXPECT_TRUE(next.switches.empty());
  EXPECT_FALSE(next.provider);
  PimConfig::Instance();
  EXPECT_EQ(next.switches, std::vector<bool>{true});
  EXPECT_TRUE(next.provider);
}

TEST_F(PimConfigTest, AConsoleAttachedAfterLoadingIsToldAtOnce) {
  StartWithConfig(Asset(1, {}));
  PlayerPrefs::SetInt("GlobalConfigs.DebugMode", 1);
  // The reverse order of the test above: the configuration loads with no console to tell, and
  // attaching has to make up for the missed switch.
  PimConfig::Instance();
  ConsoleProbe console;
  PimConfig::AttachConsole(console.Hooks());
  EXPECT_EQ(console.switches, std::vector<bool>{true});
  ASSERT_TRUE(console.provider);
  // The text given to the provider has no effect on the line it returns.
  EXPECT_EQ(console.provider("anything"), PimConfig::DisplayInfo(""));
}

TEST_F(PimConfigTest, TheInformationLineShowsVersionGroupAndTheDeviceIdInFours) {
  StartWithConfig(Asset(1, {}));
  PimConfig::SetGroup(7);
  const std::string& id = Core::DeviceId();
  ASSERT_EQ(id.size(), 32u);
  std::string grouped;
  // A space goes before every group but the first: 32 characters make eight groups with seven
  // spaces.
  for (size_t i = 0; i < id.size(); i += 4) grouped += (i ? " " : "") + id.substr(i, 4);
  // The line is built afresh; nothing of the text passed in remains.
  EXPECT_EQ(PimConfig::DisplayInfo("Ver: 1\nId: x"),
            "Ver: " + App::version() + " Group: 7\nId: " + grouped);
  // The group is shown as stored, not as the list index it leads to.
  PimConfig::SetGroup(-2);
  EXPECT_NE(PimConfig::DisplayInfo("").find(" Group: -2\n"), std::string::npos);
}

class ABTestTest : public ConfigTest {
 protected:
  // Two presets that differ in both values: group 0 has challenge level 5 and interval 4, group 1
  // has 8 and 6.
  void StartWithPresets() {
    nlohmann::json presets = {{"profilePreset",
                               {{{"challengeLevelInitial", 5}, {"luckyLevelInterval", 4}},
                                {{"challengeLevelInitial", 8}, {"luckyLevelInterval", 6}}}}};
    StartWithConfig(Asset(1, presets));
  }
};

TEST_F(ABTestTest, ChallengeLevelFollowsTheGroupsPresetUntilAValueIsStored) {
  StartWithPresets();
  EXPECT_EQ(PimConfig::ABTest::ChallengeLevel(), 5);
  PimConfig::SetGroup(1);
  EXPECT_EQ(PimConfig::ABTest::ChallengeLevel(), 8);
  // The challenge opens at the challenge level itself: with 8, level 7 is too early and level 8 is
  // enough.
  EXPECT_FALSE(PimConfig::ABTest::CanShowChallange(7));
  EXPECT_TRUE(PimConfig::ABTest::CanShowChallange(8));
  // A stored value wins over the preset of whichever group is set, so group 0 reads 3 and not its
  // own 5.
  PlayerPrefs::SetInt("Game.ABTest.ChallengeLevel", 3);
  PimConfig::SetGroup(0);
  EXPECT_EQ(PimConfig::ABTest::ChallengeLevel(), 3);
  EXPECT_TRUE(PimConfig::ABTest::CanShowChallange(3));
  EXPECT_FALSE(PimConfig::ABTest::CanShowChallange(2));
}

TEST_F(ABTestTest, LuckyLevelIntervalIsStoredAndNeverReadBelowOne) {
  StartWithPresets();
  PimConfig::SetGroup(1);
  EXPECT_EQ(PimConfig::ABTest::LuckyLevelInterval(), 6);
  PimConfig::ABTest::SetLuckyLevelInterval(9);
  EXPECT_EQ(PlayerPrefs::GetInt("Game.ABTest.LuckyLevelInterval"), 9);
  RelaunchWithConfig();
  EXPECT_EQ(PimConfig::ABTest::LuckyLevelInterval(), 9);

  // Zero is accepted when set; it is on reading that it is raised to 1, with a warning.
  PimConfig::ABTest::SetLuckyLevelInterval(0);
  EXPECT_EQ(PimConfig::ABTest::LuckyLevelInterval(), 1);
  EXPECT_TRUE(log_.Contains("Lucky level interval 0 is below 1; 1 is used", LogLevel::Warning));
}

TEST_F(ABTestTest, TheChecksReadTheProfileWhereTheProfileModuleSaysAndStayClosedWithout) {
  StartWithPresets();
  // No functions for the profile's levels have been set yet, so both checks answer no and log a
  // warning instead of guessing a level.
  EXPECT_FALSE(PimConfig::ABTest::CanShowChallange());
  EXPECT_FALSE(PimConfig::ABTest::CanShowLucky());
  EXPECT_TRUE(log_.Contains("the profile's level is not known", LogLevel::Warning));

  int level = 4, luckyLevel = 10;
  // Functions are handed over rather than numbers, the profile's level first and its lucky level
  // second. They capture the locals by reference, so each later assignment is seen by the next
  // check without setting them again.
  PimConfig::ABTest::SetProfileLevels({[&] { return level; }, [&] { return luckyLevel; }});
  EXPECT_FALSE(PimConfig::ABTest::CanShowChallange());
  EXPECT_FALSE(PimConfig::ABTest::CanShowLucky());
  // Group 0's challenge level is 5, so the challenge opens here, while the lucky level of 10 is
  // still ahead.
  level = 5;
  EXPECT_TRUE(PimConfig::ABTest::CanShowChallange());
  level = 10;
  EXPECT_TRUE(PimConfig::ABTest::CanShowLucky());
  // Moving the lucky level past the profile's level of 10 closes the check again.
  luckyLevel = 11;
  EXPECT_FALSE(PimConfig::ABTest::CanShowLucky());
}

}  // namespace
}  // namespace ss::test

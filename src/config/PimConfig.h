// The game's central configuration: the asset "Configs/PimConfig" with the records of
// Pim::Config, reached only through the static accessors below.
//
// Per-group lists. The by-group accessors return the entry at (Group mod length) of their
// list, chosen afresh on every call, so a new Group takes effect on the next read. The
// remainder is taken non-negative, so a negative group from the A/B service still selects an
// entry (-1 over 2 entries is entry 1). They return the live entry, not a copy: the start-up
// services write A/B values into it and Save keeps them. A reference stays valid until the
// dynamic part is replaced as a whole (a remote update); keep it only for the call at hand.
//
// The dynamic part is kept across runs as an encrypted preference under "PimConfig" followed
// by the asset's version ("PimConfig1"); at first use that stored copy replaces the asset's
// values, until a build raises the version. A stored copy or a remote text in which any
// per-group list is empty is refused as a whole (logged) and the current values stay, since
// no entry could be chosen from it.
//
// Remote update. Initialize is a routine: it asks the configuration server, through the
// downloader it is given (the game's text downloader, Http), for
// ServerUrls().ConfigUrl() and waits up to 5 s of game time, one frame at a time. A text that
// arrives, even after the wait, replaces the dynamic part and is saved; nothing, an empty text
// or a text that is not a configuration record (logged) changes nothing. The game's start-up
// does not run it: remote tuning reaches the game through the analytics service's A/B values,
// which the start-up services write into the selected entries, and a whole replacement on top
// would undo those values and restart the ad places' counters mid-session. Run it on a
// component when a build wants it: component.StartRoutine(PimConfig::Initialize(download)).
//
// Debug mode ("GlobalConfigs.DebugMode" above 0) switches the debug console on. The console
// attaches with AttachConsole and is then told the current mode and given the information
// line "Ver: <version> Group: <group>\nId: <device id in groups of four>".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/ConsoleCommand.h"
#include "config/PimConfigData.h"
#include "platform/core/Routine.h"
#include "storage/StaticConfig.h"

namespace ss {

class PimConfig : public StaticConfig<PimConfig> {
 public:
  static constexpr const char* kGroupKey = "GlobalConfig.Group";
  static constexpr const char* kDebugModeKey = "GlobalConfigs.DebugMode";  // "Configs", sic
  static constexpr double kRemoteWaitSeconds = 5;

  Pim::Config::ServerUrls serverUrls;
  Pim::Config::ApiKeys apiKeys;
  Pim::Config::DynamicData dynamicData;
  Pim::Config::StaticData staticData;

  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("serverUrls", serverUrls);
    v("apiKeys", apiKeys);
    v("dynamicData", dynamicData);
    v("staticData", staticData);
  }

  // Hands the information line to the console, takes the stored copy of the dynamic part,
  // and switches the console on in debug mode.
  void OnInitialize() override;

  static Pim::Config::ServerUrls& ServerUrls();
  static Pim::Config::ApiKeys& ApiKeys();
  static Pim::Config::DynamicData& DynamicData();
  static Pim::Config::StaticData& StaticData();
  static Pim::Config::Update& Update();
  static Pim::Config::Socials& Socials();
  static Pim::Config::AdZones& AdZones();
  static Pim::Config::MetrixEvents& Metrix();

  static Pim::Config::Gameplay& Gameplay();
  static Pim::Config::Difficulty& Difficulty();
  static Pim::Config::Combo& Combo();
  static Pim::Config::Shop& Shop();
  static Pim::Config::Rewards& Rewards();
  static Pim::Config::AdPlaces& AdPlaces();
  static Pim::Config::Notifications& Notifications();
  static Pim::Config::DailyReward& DailyReward();
  static Pim::Config::ProfilePreset& ProfilePreset();

  // The current A/B group, from the preference store.
  static int Group();
  static void SetGroup(int group);
  static bool DebugMode();
  // Stores 1 or 0 and switches the debug console on or off at once.
  static void SetDebugMode(bool on);
  // The debug console's command "group set".
  static void SetCurrentGroup(int index);

  // Makes the current dynamic part the stored copy.
  static void Save();
  // Fetches a text and calls `done` once with it, or with none when the download failed.
  using TextDownload = std::function<void(const std::string& url,
                                          std::function<void(std::optional<std::string>)> done)>;
  // The remote update (see above).
  static Routine Initialize(TextDownload download);

  // A dynamic part read from a JSON text, or none (logged, naming `source`) when the text is
  // not a JSON object, leaves a per-group list empty or holds a negative interval, duration or
  // count.
  static std::optional<Pim::Config::DynamicData> ParseDynamicData(std::string_view text,
                                                                  std::string_view source);
  // The name of the first per-group list that is empty, or none.
  static std::optional<std::string_view> EmptyGroupList(const Pim::Config::DynamicData& data);
  // The first interval, duration or count below 0 (as "dailyReward[0].interval"), or none. A
  // negative daily-reward interval would make the reward always ready, and so on.
  static std::optional<std::string> NegativeValue(const Pim::Config::DynamicData& data);

  // The console's information line; the console's own text is ignored.
  static std::string DisplayInfo(const std::string& ignored);

  using Command = ConsoleCommand;
  static constexpr Command kSetCurrentGroupCommand{"group", "set",
                                                   "(index) : Set current group to given index."};

  using InfoProvider = std::function<std::string(const std::string&)>;
  // How the debug console (which comes with its own module) is reached.
  struct ConsoleHooks {
    std::function<void(bool)> setEnabled;
    std::function<void(InfoProvider)> setInfoProvider;
  };
  // Hooks the console in. When the configuration is already loaded the console gets the
  // information line at once, and is switched on when debug mode is on.
  static void AttachConsole(ConsoleHooks hooks);

  // The A/B settings kept in the preference store.
  class ABTest {
   public:
    static constexpr const char* kChallengeLevelKey = "Game.ABTest.ChallengeLevel";
    static constexpr const char* kLuckyLevelIntervalKey = "Game.ABTest.LuckyLevelInterval";

    // The stored value, else the group's ProfilePreset.challengeLevelInitial. Never written.
    static int ChallengeLevel();
    // The stored value, else the group's ProfilePreset.luckyLevelInterval; at least 1 (a
    // smaller value is logged and read as 1, since the lucky-spin offer divides by it).
    static int LuckyLevelInterval();
    static void SetLuckyLevelInterval(int interval);

    // Whether the profile's level reaches ChallengeLevel.
    static bool CanShowChallange();
    static bool CanShowChallange(int profileLevel);
    // Whether the profile's level reaches its lucky level.
    static bool CanShowLucky();
    static bool CanShowLucky(int profileLevel, int luckyLevel);

    // Where the parameterless checks read the profile; the profile module sets it. Without
    // it both checks answer false (logged).
    struct ProfileLevels {
      std::function<int()> level;
      std::function<int()> luckyLevel;
    };
    static void SetProfileLevels(ProfileLevels levels);
  };
};

}  // namespace ss

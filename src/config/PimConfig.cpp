/*
 * Serves the game's settings from the single PimConfig instance: plain accessors return a member
 * by reference, by-group accessors pass a list and the current group to SelectByGroup. The dynamic
 * part changes as a whole in two places, OnInitialize with the stored copy and ApplyRemoteText
 * with a downloaded text, and both check a separate value before they assign it. The console hooks
 * and profile readers sit in a runtime state beside the instance, so other modules can register
 * them before or after the configuration loads. The group, debug mode and A/B levels come straight
 * from PlayerPrefs.
 */
#include "config/PimConfig.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "config/ConsoleRegistry.h"
#include "config/GroupSelect.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "storage/Core.h"
#include "storage/StaticConfigRead.h"

namespace ss {

namespace {

// Kept in the Runtime, not in PimConfig, so AttachConsole and SetProfileLevels can store their
// functions without loading the configuration.
struct PimConfigState {
  PimConfig::ConsoleHooks console;
  PimConfig::ABTest::ProfileLevels profile;
  // Set near the end of OnInitialize; AttachConsole reads it to know whether it must serve a late
  // console itself.
  bool initialized = false;
};

PimConfigState& ConfigState() {
  return Runtime::Get().State<PimConfigState>();
}

void HandInfoProvider(const PimConfig::ConsoleHooks& hooks) {
  if (hooks.setInfoProvider) hooks.setInfoProvider(&PimConfig::DisplayInfo);
}

// Does nothing while no console is attached. A debug mode stored meanwhile is not lost, because
// AttachConsole and OnInitialize read the preference again.
void SwitchConsole(bool on) {
  const auto& hooks = ConfigState().console;
  if (hooks.setEnabled) hooks.setEnabled(on);
}

// What a remote download brought: replaces the dynamic part and saves it when it is a
// configuration record.
void ApplyRemoteText(const std::optional<std::string>& text) {
  // A failed download (no value) and an empty body are treated alike, before any parsing.
  if (!text || text->empty()) {
    Log::Info("Remote configuration: nothing received; the current one stays");
    return;
  }
  // Parsed into a value of its own, so a refused text leaves the live dynamic part untouched and
  // nothing is saved.
  auto data = PimConfig::ParseDynamicData(*text, "Remote configuration");
  if (!data) return;
  PimConfig::Instance().dynamicData = std::move(*data);
  PimConfig::Save();
  Log::Info("Remote configuration applied and saved");
}

}  // namespace

void PimConfig::OnInitialize() {
  PimConfigState& state = ConfigState();
  HandInfoProvider(state.console);

  // The stored copy stays in a local until both checks pass, so a refusal keeps the packaged
  // values whole and never mixes the two. Negative values are looked for only when no list is
  // empty, so one refusal logs one reason.
  Pim::Config::DynamicData stored = LoadData(dynamicData);
  if (auto empty = EmptyGroupList(stored)) {
    Log::Warning("Stored configuration " + DataKey() + " is refused: its list \"" +
                 std::string(*empty) + "\" is empty; the packaged values stay");
  } else if (auto negative = NegativeValue(stored)) {
    Log::Warning("Stored configuration " + DataKey() + " is refused: " + *negative +
                 " is below 0; the packaged values stay");
  } else {
    dynamicData = std::move(stored);
  }
  // Raised after the dynamic part is settled and before the debug check. From here on
  // AttachConsole contacts a newly attached console itself.
  state.initialized = true;

  if (DebugMode()) SwitchConsole(true);
}

Pim::Config::ServerUrls& PimConfig::ServerUrls() {
  return Instance().serverUrls;
}
Pim::Config::ApiKeys& PimConfig::ApiKeys() {
  return Instance().apiKeys;
}
Pim::Config::DynamicData& PimConfig::DynamicData() {
  return Instance().dynamicData;
}
Pim::Config::StaticData& PimConfig::StaticData() {
  return Instance().staticData;
}
Pim::Config::Update& PimConfig::Update() {
  return Instance().dynamicData.update;
}
Pim::Config::Socials& PimConfig::Socials() {
  return Instance().dynamicData.socials;
}
Pim::Config::AdZones& PimConfig::AdZones() {
  return Instance().staticData.adZones;
}
Pim::Config::MetrixEvents& PimConfig::Metrix() {
  return Instance().staticData.metrix;
}

// The group and the list are read anew at each call: group 5 over three entries gives entry 2. The
// by-group accessors below work the same way on their own lists.
Pim::Config::Gameplay& PimConfig::Gameplay() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.gameplay, Group(), "gameplay");
}
Pim::Config::Difficulty& PimConfig::Difficulty() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.difficulty, Group(), "difficulty");
}
Pim::Config::Combo& PimConfig::Combo() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.combo, Group(), "combo");
}
Pim::Config::Shop& PimConfig::Shop() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.shop, Group(), "shop");
}
Pim::Config::Rewards& PimConfig::Rewards() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.rewards, Group(), "rewards");
}
Pim::Config::AdPlaces& PimConfig::AdPlaces() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.advertises, Group(), "advertises");
}
Pim::Config::Notifications& PimConfig::Notifications() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.notification, Group(), "notification");
}
Pim::Config::DailyReward& PimConfig::DailyReward() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.dailyReward, Group(), "dailyReward");
}
Pim::Config::ProfilePreset& PimConfig::ProfilePreset() {
  return Pim::Config::SelectByGroup(Instance().dynamicData.profilePreset, Group(), "profilePreset");
}

// A player without a stored group counts as group 0, which selects the first entry of each list.
int PimConfig::Group() {
  // Read several times a frame in a race (every Gameplay()): the key is made once.
  static const std::string key = kGroupKey;
  return PlayerPrefs::GetInt(key, 0);
}

void PimConfig::SetGroup(int group) {
  PlayerPrefs::SetInt(kGroupKey, group);
}

bool PimConfig::DebugMode() {
  static const std::string key = kDebugModeKey;
  return PlayerPrefs::GetInt(key, 0) > 0;
}

// The preference is written first, so the choice holds even when no console is attached yet to be
// switched.
void PimConfig::SetDebugMode(bool on) {
  PlayerPrefs::SetInt(kDebugModeKey, on ? 1 : 0);
  SwitchConsole(on);
}

void PimConfig::SetCurrentGroup(int index) {
  SetGroup(index);
}
SS_CONSOLE_COMMAND_FOR(PimConfig::kSetCurrentGroupCommand, PimConfig::SetCurrentGroup, "index");

void PimConfig::Save() {
  SaveData(Instance().dynamicData);
}

// The handler shares ownership of the flag, so a late answer writes to live memory. The wait ends
// at the answer, successful or not, or at the time limit: started at 12.0 s, it gives up on the
// first frame at 17.0 s or later. An answer given during the download call itself costs no frame.
Routine PimConfig::Initialize(TextDownload download) {
  const double start = Time::time();
  // The download may end after this routine has stopped waiting; its handler still applies
  // what came, so the flag outlives the routine.
  auto completed = std::make_shared<bool>(false);
  if (!download) co_return;
  download(ServerUrls().ConfigUrl(), [completed](std::optional<std::string> text) {
    *completed = true;
    ApplyRemoteText(text);
  });
  while (!*completed && Time::time() - start < kRemoteWaitSeconds) co_await NextFrame{};
}

// A space goes before each character whose index is a positive multiple of 4, so "abcdefghij"
// becomes "abcd efgh ij" with no space at either end.
std::string PimConfig::DisplayInfo(const std::string&) {
  const std::string& id = Core::DeviceId();
  std::string grouped;
  grouped.reserve(id.size() + id.size() / 4);
  for (size_t i = 0; i < id.size(); ++i) {
    if (i > 0 && i % 4 == 0) grouped += ' ';
    grouped += id[i];
  }
  return "Ver: " + App::version() + " Group: " + std::to_string(Group()) + "\nId: " + grouped;
}

void PimConfig::AttachConsole(ConsoleHooks hooks) {
  PimConfigState& state = ConfigState();
  state.console = std::move(hooks);
  // Before loading, storing the hooks is enough: OnInitialize then hands over the provider and
  // checks debug mode.
  if (!state.initialized) return;
  HandInfoProvider(state.console);
  if (DebugMode()) SwitchConsole(true);
}

// The fallback is an argument, so it is evaluated even when a stored value wins; each call
// therefore selects the group's profile preset.
int PimConfig::ABTest::ChallengeLevel() {
  return PlayerPrefs::GetInt(kChallengeLevelKey, ProfilePreset().challengeLevelInitial);
}

int PimConfig::ABTest::LuckyLevelInterval() {
  const int interval =
      PlayerPrefs::GetInt(kLuckyLevelIntervalKey, ProfilePreset().luckyLevelInterval);
  // Guards the stored value and the preset alike: 0 or -3 from either one is returned as 1, while
  // the preference itself stays unchanged.
  if (interval >= 1) return interval;
  Log::Warning("Lucky level interval " + std::to_string(interval) + " is below 1; 1 is used");
  return 1;
}

void PimConfig::ABTest::SetLuckyLevelInterval(int interval) {
  PlayerPrefs::SetInt(kLuckyLevelIntervalKey, interval);
}

// Reaching the level is enough: profile level 5 passes a challenge level of 5, and 4 does not.
bool PimConfig::ABTest::CanShowChallange(int profileLevel) {
  return profileLevel >= ChallengeLevel();
}

bool PimConfig::ABTest::CanShowLucky(int profileLevel, int luckyLevel) {
  return profileLevel >= luckyLevel;
}

bool PimConfig::ABTest::CanShowChallange() {
  const auto& profile = ConfigState().profile;
  if (!profile.level) {
    Log::Warning("PimConfig.ABTest: the profile's level is not known; challenges stay closed");
    return false;
  }
  return CanShowChallange(profile.level());
}

bool PimConfig::ABTest::CanShowLucky() {
  const auto& profile = ConfigState().profile;
  // Both functions are needed, and calling an empty std::function would throw, so they are tested
  // before either is called.
  if (!profile.level || !profile.luckyLevel) {
    Log::Warning(
        "PimConfig.ABTest: the profile's levels are not known; the lucky spin stays closed");
    return false;
  }
  return CanShowLucky(profile.level(), profile.luckyLevel());
}

void PimConfig::ABTest::SetProfileLevels(ProfileLevels levels) {
  ConfigState().profile = std::move(levels);
}

SS_STATIC_CONFIG(PimConfig);

}  // namespace ss

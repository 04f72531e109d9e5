// Reading a dynamic part from text, kept apart from the store so that tools and the fuzz target
// can use it without the downloader.
#include <string>

#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/core/Json.h"

namespace ss {

// Gives the name of the first empty per-group list, or nothing when each has an entry. Entries are
// picked by group modulo length, which has no meaning for length 0, so a new per-group list needs
// its line here too. The names are literals, so the returned view outlives `data`.
std::optional<std::string_view> PimConfig::EmptyGroupList(const Pim::Config::DynamicData& data) {
  if (data.gameplay.empty()) return "gameplay";
  if (data.difficulty.empty()) return "difficulty";
  if (data.combo.empty()) return "combo";
  if (data.shop.empty()) return "shop";
  if (data.rewards.empty()) return "rewards";
  if (data.advertises.empty()) return "advertises";
  if (data.notification.empty()) return "notification";
  if (data.dailyReward.empty()) return "dailyReward";
  if (data.profilePreset.empty()) return "profilePreset";
  return std::nullopt;
}

// Zero passes; only values below it are reported. A gem count of -5 in the second preset gives
// "profilePreset[1].gems". Fields not named here are not examined, such as an ad place's reward,
// where 0 or less simply grants nothing.
std::optional<std::string> PimConfig::NegativeValue(const Pim::Config::DynamicData& data) {
  std::optional<std::string> found;
  // Remembers the first field below 0, named with its list and entry.
  auto check = [&found](const char* list, size_t index, const char* field, double value) {
    // Once something is found, later negatives are ignored, though the walk still runs to its end.
    if (!found && value < 0) found = std::string(list) + "[" + std::to_string(index) + "]." + field;
  };
  for (size_t i = 0; i < data.gameplay.size(); ++i) {
    const auto& g = data.gameplay[i];
    check("gameplay", i, "themes.x", g.themes.x);
    check("gameplay", i, "themes.y", g.themes.y);
    check("gameplay", i, "challengeStartingBalls", g.challengeStartingBalls);
  }
  for (size_t i = 0; i < data.rewards.size(); ++i)
    check("rewards", i, "winRewardGem", data.rewards[i].winRewardGem);
  for (size_t i = 0; i < data.advertises.size(); ++i) {
    const auto& a = data.advertises[i];
    check("advertises", i, "crossAdsMinLevel", a.crossAdsMinLevel);
    check("advertises", i, "crossAdsInterval", a.crossAdsInterval);
    check("advertises", i, "interestitialMinLevel", a.interestitialMinLevel);
  }
  // The index reported is that of the group's entry, not of the item inside it.
  for (size_t i = 0; i < data.notification.size(); ++i)
    for (const auto& item : data.notification[i].items)
      check("notification", i, "items.delay", item.delay);
  for (size_t i = 0; i < data.dailyReward.size(); ++i)
    check("dailyReward", i, "interval", data.dailyReward[i].interval);
  for (size_t i = 0; i < data.profilePreset.size(); ++i) {
    const auto& p = data.profilePreset[i];
    check("profilePreset", i, "gems", p.gems);
    check("profilePreset", i, "luckyLevelInitial", p.luckyLevelInitial);
    check("profilePreset", i, "luckyLevelInterval", p.luckyLevelInterval);
    check("profilePreset", i, "challengeLevelInitial", p.challengeLevelInitial);
  }
  return found;
}

// Returns a record only when the text passes all three checks; otherwise it logs one warning
// naming `source` and returns nothing. It changes no stored configuration itself, so putting the
// result to use is the caller's step.
std::optional<Pim::Config::DynamicData> PimConfig::ParseDynamicData(std::string_view text,
                                                                    std::string_view source) {
  // Starts from the defaults, so a member the text leaves out gets its default and not the value
  // currently in force.
  Pim::Config::DynamicData data;
  if (!FromJson(text, data, source)) {
    Log::Warning(std::string(source) + " is not used: it is not a configuration record");
    return std::nullopt;
  }
  // A list left out of the text still has its default entry and passes; one given as [] is
  // refused.
  if (auto empty = EmptyGroupList(data)) {
    Log::Warning(std::string(source) + " is refused: its list \"" + std::string(*empty) +
                 "\" is empty; the current configuration stays");
    return std::nullopt;
  }
  if (auto negative = NegativeValue(data)) {
    Log::Warning(std::string(source) + " is refused: " + *negative +
                 " is below 0; the current configuration stays");
    return std::nullopt;
  }
  return data;
}

}  // namespace ss

// Reading a dynamic part from text, kept apart from the store so that tools and the fuzz target
// can use it without the downloader.
#include <string>

#include "config/PimConfig.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace ss {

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

std::optional<Pim::Config::DynamicData> PimConfig::ParseDynamicData(std::string_view text,
                                                                    std::string_view source) {
  Pim::Config::DynamicData data;
  if (!FromJson(text, data, source)) {
    Log::Warning(std::string(source) + " is not used: it is not a configuration record");
    return std::nullopt;
  }
  if (auto empty = EmptyGroupList(data)) {
    Log::Warning(std::string(source) + " is refused: its list \"" + std::string(*empty) +
                 "\" is empty; the current configuration stays");
    return std::nullopt;
  }
  return data;
}

}  // namespace ss

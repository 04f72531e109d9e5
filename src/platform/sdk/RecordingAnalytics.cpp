/*
 * Stores calls in public lists for a test to read back, in the order they came. Design, resource
 * and dimension calls are kept even when refused, with the result of the RefusalOf checks beside
 * them; progression and ad events carry none. Remote values live apart from those lists, in
 * values_ and ready_.
 */
#include "platform/sdk/RecordingAnalytics.h"

#include <nlohmann/json.hpp>

namespace ss {

void RecordingAnalytics::NewDesignEvent(const std::string& eventId) {
  designEvents.push_back({eventId, std::nullopt, RefusalOfDesignId(eventId)});
}

void RecordingAnalytics::NewDesignEvent(const std::string& eventId, float value) {
  designEvents.push_back({eventId, value, RefusalOfDesignId(eventId)});
}

void RecordingAnalytics::NewProgressionEvent(ProgressionStatus status,
                                             const std::string& progression01,
                                             const std::string& progression02,
                                             const std::string& progression03, int score) {
  progressionEvents.push_back({status, progression01, progression02, progression03, score});
}

void RecordingAnalytics::NewResourceEvent(ResourceFlow flow, const std::string& currency,
                                          float amount, const std::string& itemType,
                                          const std::string& itemId) {
  resourceEvents.push_back(
      {flow, currency, amount, itemType, itemId, RefusalOfResource(currency, amount, itemType)});
}

void RecordingAnalytics::NewAdEvent(AdAction action, AdType type, const std::string& sdkName,
                                    const std::string& placement) {
  adEvents.push_back({action, type, sdkName, placement});
}

void RecordingAnalytics::SetCustomDimension(int index, const std::string& value) {
  auto refusal = RefusalOfDimension(index, value);
  // This has to come before the next line, which moves refusal away. A refused value leaves the
  // dimension as it was.
  if (refusal.empty()) StoreCustomDimension(index, value);
  dimensionCalls.push_back({index, value, std::move(refusal)});
}

std::string RecordingAnalytics::GetRemoteConfigsValueAsString(
    const std::string& key, const std::string& defaultValue) const {
  // Until ready_ is set the default wins, even over a value already in values_.
  if (!ready_) return defaultValue;
  for (const auto& [name, value] : values_)
    if (name == key) return value;
  return defaultValue;
}

std::string RecordingAnalytics::GetRemoteConfigsContentAsString() const {
  // ordered_json keeps the keys in the order of values_, where a plain json object would sort
  // them; ready_ is not consulted.
  nlohmann::ordered_json content = nlohmann::ordered_json::object();
  for (const auto& [name, value] : values_) content[name] = value;
  return content.dump();
}

void RecordingAnalytics::ServeRemoteConfigs(Values values) {
  // Values and flag are set before the listeners run, so a listener that asks for a value gets the
  // new one.
  values_ = std::move(values);
  ready_ = true;
  NotifyRemoteConfigsUpdated();
}

std::vector<std::string> RecordingAnalytics::designIds() const {
  std::vector<std::string> ids;
  for (const auto& event : designEvents) ids.push_back(event.id);
  return ids;
}

}  // namespace ss

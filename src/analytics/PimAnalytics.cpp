/*
 * Forwards the game's events to the analytics SDK and reads remote configuration values back from
 * it. A start-up hook makes one persistent object, whose component initializes the SDK, subscribes
 * to configuration updates and registers the allowed dimension values. The static methods then
 * talk to the SDK directly, and resource events first register their currency and item type. The
 * object and the update handler are kept in the current Runtime, so a fresh Runtime starts without
 * either.
 */
#include "analytics/PimAnalytics.h"

#include <algorithm>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/Analytics.h"
#include "ui/MonoEx.h"

namespace ss {

[[maybe_unused]] static const bool kRegistered =
    RegisterComponent<PimAnalytics::PimAnalyticsMono>("PimAnalytics.PimAnalyticsMono");

// Ahead of the hooks at order 0, so the services they start report to a started service.
[[maybe_unused]] static const bool kHooked =
    (StartupHooks::BeforeSceneLoad(&PimAnalytics::OnRuntimeInitialized, -1), true);

namespace {

struct PimAnalyticsState {
  Ref<GameObject> object;
  std::function<void()> onRecieved;
};

PimAnalyticsState& CurrentPimAnalyticsState() {
  return Runtime::Get().State<PimAnalyticsState>();
}

Analytics& Sdk() {
  return Analytics::Get();
}

// Keeps the order of first registration and ignores repeats, so callers may register the same
// value before each event. The search is linear, which suits short lists.
void AppendOnce(std::vector<std::string>& list, const std::string& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

const char* const kStores[] = {"Bazaar", "Myket", "Google", "Instant", "IOS"};
constexpr int kGroupValues = 5;   // "group_0" to "group_4" are allowed
constexpr int kHighestGroup = 3;  // but groups report as 0 to 3

}  // namespace

void PimAnalytics::OnRuntimeInitialized() {
  auto& state = CurrentPimAnalyticsState();
  // A second call in the same Runtime stops here; otherwise another component would initialize the
  // SDK and add the listener again.
  if (state.object) return;
  state.object = GameObject::Create("PimAnalytics");
  state.object->DontDestroyOnLoad();
  state.object->AddComponent<PimAnalyticsMono>();
}

// The allowed values are registered before the store dimension is set, and "Google" is one of
// kStores, so the value set is already on the list. A store set here must be in kStores as well.
void PimAnalytics::PimAnalyticsMono::Awake() {
  Analytics& sdk = Sdk();
  sdk.Initialize();
  sdk.AddRemoteConfigsListener(&PimAnalytics::OnRemoteConfigsUpdated);
  for (int i = 0; i < kGroupValues; ++i) ValidateCustomeDimension(1, "group_" + std::to_string(i));
  for (const char* store : kStores) ValidateCustomeDimension(2, store);
  sdk.SetCustomDimension(2, "Google");
}

void PimAnalytics::OnRemoteConfigsUpdated() {
  Analytics& sdk = Sdk();
  // Without ready configs the handler is not called, so code in OnRecieved can rely on ABTest::Get
  // asking the SDK instead of returning its default at once.
  if (!sdk.IsRemoteConfigsReady()) return;
  if (auto& handler = CurrentPimAnalyticsState().onRecieved) handler();
  std::string content = sdk.GetRemoteConfigsContentAsString();
  if (MonoEx::HasContent(content, 5))
    Log::Info("GameAnalytics remote config recieved:\n" + content);
}

void PimAnalytics::ValidateCustomeDimension(int index, const std::string& value) {
  // Dimensions count from 1 but the settings array from 0: 3 goes to slot 2, while 0 would index
  // slot -1, so the range is checked before the access.
  if (index < 1 || index > 3) {
    Log::Warning("PimAnalytics: custom dimension " + std::to_string(index) + " does not exist; \"" +
                 value + "\" not registered");
    return;
  }
  AppendOnce(Sdk().settings().customDimensions[index - 1], value);
}

void PimAnalytics::SetGroup(int index) {
  // Out-of-range groups move to the nearest end: -2 reports as "group_0" and 7 as "group_3".
  int group = std::clamp(index, 0, kHighestGroup);
  Sdk().SetCustomDimension(1, "group_" + std::to_string(group));
}

void PimAnalytics::Design::NewEvent(const std::string& state, const std::string& eventName) {
  Sdk().NewDesignEvent(state + ":" + eventName);
}

std::function<void()>& PimAnalytics::ABTest::OnRecieved() {
  return CurrentPimAnalyticsState().onRecieved;
}

std::string PimAnalytics::ABTest::Get(const std::string& key, const std::string& defaultValue) {
  Analytics& sdk = Sdk();
  // Before the configs are ready the default comes back without a log line, so an early caller has
  // to ask again later to see the remote value.
  if (!sdk.IsRemoteConfigsReady()) return defaultValue;
  std::string value = sdk.GetRemoteConfigsValueAsString(key, defaultValue);
  Log::Info("GameAnalytics remote config: " + key + " = " + defaultValue + " ~> " + value);
  return value;
}

int PimAnalytics::ABTest::Get(const std::string& key, int defaultValue) {
  // The default travels as text through the string overload: with 12 and configs not ready, "12"
  // comes back and is parsed to 12. It is also handed to ToInt alongside the text.
  return MonoEx::ToInt(Get(key, std::to_string(defaultValue)), defaultValue);
}

int PimAnalytics::ABTest::GetGroup(int defaultValue) {
  int group = Get("group", defaultValue);
  SetGroup(group);
  // Returns the group as read, since SetGroup limits only what is reported: a remote 7 returns 7
  // but reports "group_3".
  return group;
}

void PimAnalytics::Levels::Complete(const std::string& season, const std::string& level,
                                    int stars) {
  Sdk().NewProgressionEvent(ProgressionStatus::Complete, "Levels", season, level, stars);
}

void PimAnalytics::Levels::Fail(const std::string& season, const std::string& level) {
  // A failed level has no stars to report, so its score is fixed at 0.
  Sdk().NewProgressionEvent(ProgressionStatus::Fail, "Levels", season, level, 0);
}

void PimAnalytics::Levels::Complete(int season, int level, int stars) {
  // Numbers become plain decimal text without padding, so season 2, level 14 reports as "2" and
  // "14", the same as a caller passing those strings.
  Complete(std::to_string(season), std::to_string(level), stars);
}

void PimAnalytics::Levels::Fail(int season, int level) {
  Fail(std::to_string(season), std::to_string(level));
}

void PimAnalytics::Resources::Validate(const std::string& name, const std::string& gate) {
  AnalyticsSettings& settings = Sdk().settings();
  AppendOnce(settings.resourceCurrencies, name);
  AppendOnce(settings.resourceItemTypes, gate);
}

void PimAnalytics::Resources::Source(const std::string& name, const std::string& gate,
                                     const std::string& item, float amount) {
  // Registration comes first, so the currency and item type are in the settings by the time the
  // event is sent.
  Validate(name, gate);
  Sdk().NewResourceEvent(ResourceFlow::Source, name, amount, gate, item);
}

void PimAnalytics::Resources::Sink(const std::string& name, const std::string& gate,
                                   const std::string& item, float amount) {
  Validate(name, gate);
  // The amount is passed on with its sign unchanged; the flow value alone tells spending from
  // earning.
  Sdk().NewResourceEvent(ResourceFlow::Sink, name, amount, gate, item);
}

}  // namespace ss

// An analytics service for tests: it records every call, marks each with what the real
// service would say about it (refusal empty: accepted), and serves the remote values the test
// gives it. Custom dimensions change only when the value is allowed, as in the service.
//
//   auto& sdk = Analytics::Use(std::make_unique<RecordingAnalytics>());
//   PimAnalytics::OnRuntimeInitialized();
//   sdk.ServeRemoteConfigs({{"group", "7"}});   // ready; listeners run now
//   EXPECT_EQ(sdk.customDimension(1), "group_3");
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Analytics.h"

namespace ss {

class RecordingAnalytics : public Analytics {
 public:
  struct DesignEvent {
    std::string id;
    std::optional<float> value;
    std::string refusal;
  };
  struct ProgressionEvent {
    ProgressionStatus status;
    std::string progression01, progression02, progression03;
    int score = 0;
  };
  struct ResourceEvent {
    ResourceFlow flow;
    std::string currency;
    float amount = 0;
    std::string itemType, itemId;
    std::string refusal;
  };
  struct AdEvent {
    AdAction action;
    AdType type;
    std::string sdkName, placement;
  };
  struct DimensionCall {
    int index = 0;
    std::string value;
    std::string refusal;
  };
  using Values = std::vector<std::pair<std::string, std::string>>;

  void Initialize() override { ++initializeCount; }
  bool initialized() const override { return initializeCount > 0; }

  void NewDesignEvent(const std::string& eventId) override;
  void NewDesignEvent(const std::string& eventId, float value) override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, const std::string& progression03,
                           int score) override;
  void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                        const std::string& itemType, const std::string& itemId) override;
  void NewAdEvent(AdAction action, AdType type, const std::string& sdkName,
                  const std::string& placement) override;
  void SetCustomDimension(int index, const std::string& value) override;

  bool IsRemoteConfigsReady() const override { return ready_; }
  std::string GetRemoteConfigsValueAsString(const std::string& key,
                                            const std::string& defaultValue) const override;
  std::string GetRemoteConfigsContentAsString() const override;

  // Replaces the remote values, makes the service ready and runs the listeners at once.
  void ServeRemoteConfigs(Values values);
  // Runs the listeners without changing anything (the service's notification as it comes).
  void NotifyRemoteConfigs() { NotifyRemoteConfigsUpdated(); }
  // Values may be set while the service still reports not ready.
  void SetRemoteConfigs(Values values) { values_ = std::move(values); }
  void SetRemoteConfigsReady(bool ready) { ready_ = ready; }

  // The ids of the design events, in order.
  std::vector<std::string> designIds() const;

  int initializeCount = 0;
  std::vector<DesignEvent> designEvents;
  std::vector<ProgressionEvent> progressionEvents;
  std::vector<ResourceEvent> resourceEvents;
  std::vector<AdEvent> adEvents;
  std::vector<DimensionCall> dimensionCalls;

 private:
  bool ready_ = false;
  Values values_;
};

}  // namespace ss

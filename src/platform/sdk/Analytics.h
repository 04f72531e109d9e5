// The game-analytics service: design, progression, resource and ad events, custom dimensions
// 01 to 03, and remote configuration values (the A/B values) with a readiness flag and an
// update notification.
//
// The service accepts only what its settings list: a custom dimension takes a value of its
// allowed-value list (or "" to clear it), a resource event needs a listed currency and item
// type. The game registers its values before it uses them. What is refused is logged, never
// thrown. Accepts* tell what an implementation would accept, so the recording double can say
// whether a call would have gone through.
//
// Each Runtime has one service in its slot, made on first use: the local implementation over
// the data folder (LocalAnalytics.h). Tests put a RecordingAnalytics in its place with Use
// before the analytics object starts (listeners stay with the service they subscribed to).
// The slot advances the service at the start of every frame; readiness and the update
// notification come from there, on the main thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ss {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

// Lower-case names, as event records carry them: "complete", "sink", "reward_received",
// "rewarded_video".
const char* Name(ProgressionStatus status);
const char* Name(ResourceFlow flow);
const char* Name(AdAction action);
const char* Name(AdType type);

struct AnalyticsSettings {
  // Allowed values of custom dimensions 01, 02 and 03 (index 0, 1, 2).
  std::array<std::vector<std::string>, 3> customDimensions;
  std::vector<std::string> resourceCurrencies;
  std::vector<std::string> resourceItemTypes;
};

class Analytics {
 public:
  using Listener = std::function<void()>;

  virtual ~Analytics() = default;

  virtual void Initialize() = 0;
  virtual bool initialized() const = 0;

  virtual void NewDesignEvent(const std::string& eventId) = 0;
  virtual void NewDesignEvent(const std::string& eventId, float value) = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                   const std::string& progression02,
                                   const std::string& progression03, int score) = 0;
  virtual void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                const std::string& itemType, const std::string& itemId) = 0;
  virtual void NewAdEvent(AdAction action, AdType type, const std::string& sdkName,
                          const std::string& placement) = 0;

  // `index` 1, 2 or 3. A value outside the allowed list leaves the dimension as it was.
  virtual void SetCustomDimension(int index, const std::string& value) = 0;
  // The dimension's current value; "" when unset or for an index out of range.
  const std::string& customDimension(int index) const;

  AnalyticsSettings& settings() { return settings_; }
  const AnalyticsSettings& settings() const { return settings_; }

  virtual bool IsRemoteConfigsReady() const = 0;
  // The value of `key`, or `defaultValue` when the service has none (or is not ready).
  virtual std::string GetRemoteConfigsValueAsString(const std::string& key,
                                                    const std::string& defaultValue) const = 0;
  // Every remote value as one JSON object; "{}" before any arrived.
  virtual std::string GetRemoteConfigsContentAsString() const = 0;

  // Called each time the remote values were (re)delivered. Returns an id for removal.
  int AddRemoteConfigsListener(Listener listener);
  void RemoveRemoteConfigsListener(int id);

  // Called by the Runtime's slot at the start of every frame with the frame's real time.
  virtual void Advance(float /*realSeconds*/) {}

  // Why the service would refuse the call; empty when it would take it.
  std::string RefusalOfDesignId(std::string_view eventId) const;
  std::string RefusalOfDimension(int index, const std::string& value) const;
  std::string RefusalOfResource(const std::string& currency, float amount,
                                const std::string& itemType) const;

  // The current Runtime's service, made on first use.
  static Analytics& Get();
  // The current Runtime's service, or none while nothing has asked for one.
  static Analytics* Find();
  // Puts `analytics` in the slot (none: the local one); the one before it goes.
  static Analytics& Use(std::unique_ptr<Analytics> analytics);
  template <class T>
  static T& Use(std::unique_ptr<T> analytics) {
    T& raw = *analytics;
    Use(std::unique_ptr<Analytics>(std::move(analytics)));
    return raw;
  }

 protected:
  // Sets the value without checking it; implementations check first.
  void StoreCustomDimension(int index, const std::string& value);
  // Runs every listener; one that throws is logged and the others still run.
  void NotifyRemoteConfigsUpdated();

 private:
  AnalyticsSettings settings_;
  std::array<std::string, 3> dimensions_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace ss

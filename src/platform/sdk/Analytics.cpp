/*
 * Holds what analytics implementations share: the event names, the current dimension values, the
 * listener list and the checks of a call against the settings. The Refusal methods change nothing
 * and return a reason or an empty text, so an implementation can ask first and then record or
 * store. The service itself is reached through one slot, whose default is built over the current
 * Runtime's data folder.
 */
#include "platform/sdk/Analytics.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/sdk/LocalAnalytics.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

// Advanced before the per-frame steps, so the game sees remote values in the same frame's
// Update.
using AnalyticsSlot = ServiceSlot<Analytics>;

std::unique_ptr<Analytics> MakeDefaultAnalytics() {
  return std::make_unique<LocalAnalytics>(Runtime::Get().app().dataPath());
}

// The match is exact, case included, and an empty list matches nothing.
bool Listed(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

constexpr size_t kMaxDesignParts = 5;
constexpr size_t kMaxDesignPartLength = 64;

}  // namespace

const char* Name(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "unknown";
}

const char* Name(ResourceFlow flow) {
  return flow == ResourceFlow::Source ? "source" : "sink";
}

const char* Name(AdAction action) {
  switch (action) {
    case AdAction::Clicked:
      return "clicked";
    case AdAction::Show:
      return "show";
    case AdAction::FailedShow:
      return "failed_show";
    case AdAction::RewardReceived:
      return "reward_received";
    case AdAction::Request:
      return "request";
    case AdAction::Loaded:
      return "loaded";
  }
  return "unknown";
}

const char* Name(AdType type) {
  switch (type) {
    case AdType::Video:
      return "video";
    case AdType::RewardedVideo:
      return "rewarded_video";
    case AdType::Playable:
      return "playable";
    case AdType::Interstitial:
      return "interstitial";
    case AdType::OfferWall:
      return "offer_wall";
    case AdType::Banner:
      return "banner";
  }
  return "unknown";
}

const std::string& Analytics::customDimension(int index) const {
  // The result is returned by reference, so the empty text must outlive the call.
  static const std::string none;
  if (index < 1 || index > 3) return none;
  return dimensions_[index - 1];
}

void Analytics::StoreCustomDimension(int index, const std::string& value) {
  if (index >= 1 && index <= 3) dimensions_[index - 1] = value;
}

int Analytics::AddRemoteConfigsListener(Listener listener) {
  // Ids count up and are not handed out again after a removal, so a stale id cannot remove a newer
  // listener.
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Analytics::RemoveRemoteConfigsListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Analytics::NotifyRemoteConfigsUpdated() {
  // A listener may add or remove listeners; run the ones subscribed when this began.
  auto listeners = listeners_;
  // Working on the copy means a listener removed during the round still runs in it, and one added
  // waits for the next.
  for (auto& [id, listener] : listeners) {
    // Calling an empty std::function would throw and be logged as a failure.
    if (!listener) continue;
    try {
      listener();
    } catch (const std::exception& e) {
      Log::Error(std::string("Analytics: a remote configuration listener failed: ") + e.what());
    } catch (...) {
      Log::Error("Analytics: a remote configuration listener failed");
    }
  }
}

// Walks the id from colon to colon. "Level:Start" has its colon at 5, so "Level" is checked first,
// then the rest from 6. An empty id counts as one empty part and is refused.
std::string Analytics::RefusalOfDesignId(std::string_view eventId) const {
  size_t parts = 0;
  size_t start = 0;
  while (true) {
    size_t end = eventId.find(':', start);
    std::string_view part =
        eventId.substr(start, end == std::string_view::npos ? end : end - start);
    ++parts;
    if (part.empty()) return "design event id \"" + std::string(eventId) + "\" has an empty part";
    if (part.size() > kMaxDesignPartLength)
      return "design event id \"" + std::string(eventId) + "\" has a part over " +
             std::to_string(kMaxDesignPartLength) + " characters";
    if (end == std::string_view::npos) break;
    // After a trailing colon, start equals the text's size; substr accepts that and yields an
    // empty part, so "a:" is refused.
    start = end + 1;
  }
  // Checked after the loop, so a bad part is reported ahead of too many parts.
  if (parts > kMaxDesignParts)
    return "design event id \"" + std::string(eventId) + "\" has more than " +
           std::to_string(kMaxDesignParts) + " parts";
  return {};
}

std::string Analytics::RefusalOfDimension(int index, const std::string& value) const {
  if (index < 1 || index > 3)
    return "custom dimension " + std::to_string(index) + " does not exist (1 to 3)";
  // The range check above must come first, as index - 1 picks the list. An empty value passes
  // whatever the list holds.
  if (value.empty() || Listed(settings_.customDimensions[index - 1], value)) return {};
  return "\"" + value + "\" is not an allowed value of custom dimension 0" + std::to_string(index);
}

std::string Analytics::RefusalOfResource(const std::string& currency, float amount,
                                         const std::string& itemType) const {
  if (!Listed(settings_.resourceCurrencies, currency))
    return "resource currency \"" + currency + "\" is not listed";
  if (!Listed(settings_.resourceItemTypes, itemType))
    return "resource item type \"" + itemType + "\" is not listed";
  // NaN is not <= 0 by comparison, so the finite check is what refuses it, along with infinity.
  if (!std::isfinite(amount) || amount <= 0)
    return "resource amount " + std::to_string(amount) + " is not above 0";
  return {};
}

// Hands the slot no factory, unlike Get and Use, so a mere look does not create the service.
Analytics* Analytics::Find() {
  return AnalyticsSlot::Find();
}

Analytics& Analytics::Get() {
  return AnalyticsSlot::Get(MakeDefaultAnalytics);
}

Analytics& Analytics::Use(std::unique_ptr<Analytics> analytics) {
  return AnalyticsSlot::Use(std::move(analytics), MakeDefaultAnalytics);
}

}  // namespace ss

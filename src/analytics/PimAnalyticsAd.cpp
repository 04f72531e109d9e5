/*
 * Sends ad events to the analytics service in two shapes. The rewarded, interstitial and banner
 * calls each fix an action and an ad type and share one helper, which adds the network name held
 * in the current Runtime. The cross-promotion calls share another, which builds a design event id
 * and leaves that name out. No call checks that a request or load came before a show; that order
 * is the caller's.
 */
#include <cctype>

#include "analytics/PimAnalytics.h"
#include "platform/base/Log.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/Analytics.h"

namespace ss {

namespace {

struct AdState {
  std::string sdkName = "abr";
};

// The network name is read at each send, so assigning through sdkName() changes later events only.
void Report(AdAction action, AdType type, const std::string& placement) {
  Analytics::Get().NewAdEvent(action, type, PimAnalytics::Ad::sdkName(), placement);
}

// `what` becomes part of the event id as it stands: "show" with the name "Pim Ball 2" sends
// "ad:cross:show:pimball2".
void CrossEvent(const char* what, const std::string& name) {
  if (name.empty()) {
    Log::Error(std::string("PimAnalytics: a cross-promotion ") + what +
               " event needs the video's name; nothing sent");
    return;
  }
  Analytics::Get().NewDesignEvent(
      std::string("ad:cross:") + what + ":" + PimAnalytics::Ad::Cross::Normalised(name), 1.0f);
}

}  // namespace

std::string& PimAnalytics::Ad::sdkName() {
  return Runtime::Get().State<AdState>().sdkName;
}

void PimAnalytics::Ad::Rewarded::Requested(const std::string& placement) {
  Report(AdAction::Request, AdType::RewardedVideo, placement);
}
void PimAnalytics::Ad::Rewarded::Loaded(const std::string& placement) {
  Report(AdAction::Loaded, AdType::RewardedVideo, placement);
}
void PimAnalytics::Ad::Rewarded::Showed(const std::string& placement) {
  Report(AdAction::Show, AdType::RewardedVideo, placement);
}
void PimAnalytics::Ad::Rewarded::Succeeded(const std::string& placement) {
  Report(AdAction::RewardReceived, AdType::RewardedVideo, placement);
}

void PimAnalytics::Ad::Interstitial::Requested(const std::string& placement) {
  Report(AdAction::Request, AdType::Interstitial, placement);
}
void PimAnalytics::Ad::Interstitial::Loaded(const std::string& placement) {
  Report(AdAction::Loaded, AdType::Interstitial, placement);
}
void PimAnalytics::Ad::Interstitial::Showed(const std::string& placement) {
  Report(AdAction::Show, AdType::Interstitial, placement);
}

void PimAnalytics::Ad::Banner::Requested(const std::string& placement) {
  Report(AdAction::Request, AdType::Banner, placement);
}
void PimAnalytics::Ad::Banner::Loaded(const std::string& placement) {
  Report(AdAction::Loaded, AdType::Banner, placement);
}
void PimAnalytics::Ad::Banner::Showed(const std::string& placement) {
  Report(AdAction::Show, AdType::Banner, placement);
}

// Only the space character is dropped; tabs and punctuation stay. The explicit A to Z range keeps
// the result independent of the process locale.
std::string PimAnalytics::Ad::Cross::Normalised(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == ' ') continue;
    // Bytes of multi-byte characters are not ASCII letters, so they pass unchanged.
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

void PimAnalytics::Ad::Cross::Show(const std::string& name) {
  CrossEvent("show", name);
}
void PimAnalytics::Ad::Cross::Clicked(const std::string& name) {
  CrossEvent("clicked", name);
}

}  // namespace ss

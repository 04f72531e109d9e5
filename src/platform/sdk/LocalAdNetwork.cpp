/*
 * Simulates an ad network on a clock that only Advance moves. A request has its outcome drawn at
 * once and waits in pending_; when due, Answer records the filled ad in loaded_ or banner_ and
 * calls the game back. ShowAd turns a loaded ad into show_, which AdvanceShow opens, times and
 * ends through FinishShow. The Advance count stamped on each request and show keeps callbacks out
 * of the call that caused them. State is updated before handlers run, since they may call back
 * into the network.
 */
#include "platform/sdk/LocalAdNetwork.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "platform/base/AtomicFile.h"
#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/core/Json.h"

namespace ss {

namespace {

constexpr const char* kAdsLogPrefix = "Local ad network: ";

// The game's handlers run inside the frame; one that throws must not take the frame down.
template <class F, class A>
void Deliver(const F& callback, const A& argument) {
  if (!callback) return;
  try {
    callback(argument);
  } catch (const std::exception& e) {
    Log::Error(std::string(kAdsLogPrefix) + "an answer's handler failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(kAdsLogPrefix) + "an answer's handler failed");
  }
}

// Matches the exact lower-case words; `out` is left alone when none fits.
bool ParseViewer(const std::string& text, LocalAdNetwork::Viewer& out) {
  if (text == "watch") return out = LocalAdNetwork::Viewer::Watch, true;
  if (text == "close-early") return out = LocalAdNetwork::Viewer::CloseEarly, true;
  if (text == "error") return out = LocalAdNetwork::Viewer::Error, true;
  return false;
}

void Fix(const char* field, float& value, float fixed, const char* why) {
  Log::Warning(std::string(kAdsLogPrefix) + field + " " + std::to_string(value) + " " + why +
               "; using " + std::to_string(fixed));
  value = fixed;
}

// Brings every value into range, saying what changed.
LocalAdNetwork::Settings Checked(LocalAdNetwork::Settings s, LocalAdNetwork::Viewer& viewer) {
  const LocalAdNetwork::Settings defaults;
  if (s.fillRate < 0) Fix("fillRate", s.fillRate, 0, "is below 0");
  if (s.fillRate > 1) Fix("fillRate", s.fillRate, 1, "is above 1");
  if (s.loadSeconds < 0) Fix("loadSeconds", s.loadSeconds, 0, "is negative");
  if (s.adSeconds <= 0) Fix("adSeconds", s.adSeconds, defaults.adSeconds, "is not positive");
  if (s.closeAfterSeconds < 0) Fix("closeAfterSeconds", s.closeAfterSeconds, 0, "is negative");
  if (!ParseViewer(s.viewer, viewer)) {
    Log::Warning(fmt::format("{}viewer \"{}\" is not watch, close-early or error; using watch",
                             kAdsLogPrefix, s.viewer));
    // The text is corrected along with the enum, so settings() and viewer() agree.
    s.viewer = "watch";
    viewer = LocalAdNetwork::Viewer::Watch;
  }
  return s;
}

}  // namespace

std::optional<AdOverlay::FullScreen> LocalAdNetwork::fullScreenAd() const {
  const ShowingAd* ad = showingAd();
  if (!ad) return std::nullopt;
  FullScreen shown;
  shown.headline = "TEST AD";
  shown.title = ad->zoneId;
  shown.subtitle = ad->rewarded ? "Rewarded video" : "Interstitial";
  shown.band = ad->rewarded ? Color{0.99f, 0.72f, 0.15f, 1} : Color{0.27f, 0.62f, 0.96f, 1};
  shown.lengthSeconds = ad->lengthSeconds;
  shown.elapsedSeconds = ad->elapsedSeconds;
  return shown;
}

std::optional<AdOverlay::Banner> LocalAdNetwork::bannerAd() const {
  // A filled banner request only loads the banner; it is painted once DisplayBanner has been
  // called as well.
  if (!banner_.loaded || !banner_.visible) return std::nullopt;
  return Banner{"Test banner · " + banner_.zoneId, banner_.horizontalGravity,
                banner_.verticalGravity};
}

float LocalAdNetwork::ShowingAd::secondsLeft() const {
  // The last frame can overshoot the length: 5 s long with 5.02 s elapsed gives 0, not a negative
  // countdown.
  return std::max(0.0f, lengthSeconds - elapsedSeconds);
}

LocalAdNetwork::Settings LocalAdNetwork::LoadSettings(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    const std::string text = ToJsonPretty(Settings{}) + '\n';
    std::string error;
    if (atomic_file::Write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                           error))
      Log::Info(fmt::format("{}wrote the default settings to {}", kAdsLogPrefix, path));
    else
      Log::Warning(fmt::format("{}could not write the default settings to {}: {}", kAdsLogPrefix,
                               path, error));
    // The defaults apply for this run whether or not the file could be written.
    return Settings{};
  }
  auto text = files::ReadFile(path);
  Settings settings;
  if (!text || !FromJson(*text, settings, path)) {
    Log::Warning(std::string(kAdsLogPrefix) + path +
                 " could not be read; using the default settings");
    // Returns fresh defaults rather than `settings`, which a failed parse may have partly filled.
    return Settings{};
  }
  return settings;
}

std::unique_ptr<LocalAdNetwork> LocalAdNetwork::FromDataFolder(const std::string& dataDir,
                                                               uint32_t seed) {
  auto path = (std::filesystem::path(dataDir) / kSettingsFile).string();
  return std::make_unique<LocalAdNetwork>(LoadSettings(path), seed);
}

LocalAdNetwork::LocalAdNetwork(Settings settings, uint32_t seed)
    : random_(seed ? seed : std::random_device{}()) {
  // Checked also sets viewer_ from the viewer text, so the string is parsed only here.
  settings_ = Checked(std::move(settings), viewer_);
}

void LocalAdNetwork::RequestRewardedVideo(const std::string& zoneId, ZoneCallback onResponse,
                                          ErrorCallback onError) {
  Pending p;
  p.kind = Pending::Kind::Rewarded;
  p.zoneId = zoneId;
  p.onResponse = std::move(onResponse);
  p.onError = std::move(onError);
  Request(std::move(p), settings_.loadSeconds);
}

void LocalAdNetwork::RequestInterstitial(const std::string& zoneId, ZoneCallback onResponse,
                                         ErrorCallback onError) {
  Pending p;
  p.kind = Pending::Kind::Interstitial;
  p.zoneId = zoneId;
  p.onResponse = std::move(onResponse);
  p.onError = std::move(onError);
  Request(std::move(p), settings_.loadSeconds);
}

void LocalAdNetwork::ShowBannerAd(const std::string& zoneId, int bannerType, int horizontalGravity,
                                  int verticalGravity, ZoneCallback onResponse,
                                  ErrorCallback onError) {
  Pending p;
  p.kind = Pending::Kind::Banner;
  p.zoneId = zoneId;
  // The three codes are kept in this order, type, horizontal, vertical, because Answer reads them
  // back by index.
  p.bannerCodes[0] = bannerType;
  p.bannerCodes[1] = horizontalGravity;
  p.bannerCodes[2] = verticalGravity;
  p.onResponse = std::move(onResponse);
  p.onError = std::move(onError);
  Request(std::move(p), settings_.loadSeconds);
}

// Stamps the request and settles its outcome now; only the answer is delayed. A ShowFailure
// arrives with its reason already set and an empty zone fails outright, so neither uses up a
// random number.
void LocalAdNetwork::Request(Pending pending, float delay) {
  pending.madeIn = advances_;
  pending.dueAt = clock_ + delay;
  if (pending.kind == Pending::Kind::ShowFailure) {
    pending.filled = false;
  } else if (pending.zoneId.empty()) {
    pending.filled = false;
    pending.failure = "empty zone id";
  } else {
    // The draw runs from 0 up to 1 and must be strictly below the rate: a rate of 0 fills nothing,
    // and 0.25 fills about one request in four.
    pending.filled = std::uniform_real_distribution<float>(0, 1)(random_) < settings_.fillRate;
    if (!pending.filled) pending.failure = "no fill";
  }
  pending_.push_back(std::move(pending));
}

void LocalAdNetwork::Answer(Pending& p) {
  if (!p.filled) {
    Deliver(p.onError, AdError{p.failure});
    return;
  }
  switch (p.kind) {
    case Pending::Kind::Rewarded:
    case Pending::Kind::Interstitial: {
      bool rewarded = p.kind == Pending::Kind::Rewarded;
      // A zone holds at most one loaded ad. A second fill for the same zone only overwrites its
      // kind, so two requests still allow one show.
      auto it = std::find_if(loaded_.begin(), loaded_.end(),
                             [&](const auto& entry) { return entry.first == p.zoneId; });
      if (it != loaded_.end())
        it->second = rewarded;
      else
        loaded_.emplace_back(p.zoneId, rewarded);
      break;
    }
    case Pending::Kind::Banner:
      // Replaces whatever banner was there, and the new one starts loaded but hidden; even if the
      // old one was visible, DisplayBanner has to be called again.
      banner_ =
          BannerState{p.zoneId, p.bannerCodes[0], p.bannerCodes[1], p.bannerCodes[2], true, false};
      break;
    // Not reached in practice, since Request marks this kind unfilled and it leaves through
    // onError above.
    case Pending::Kind::ShowFailure:
      break;
  }
  // Called after the ad is recorded, so the handler can go straight on to ShowAd or DisplayBanner.
  Deliver(p.onResponse, p.zoneId);
}

void LocalAdNetwork::ShowAd(const std::string& zoneId, ShowHandlers handlers) {
  auto loaded = std::find_if(loaded_.begin(), loaded_.end(),
                             [&](const auto& entry) { return entry.first == zoneId; });
  std::string failure;
  // show_ is set from the ShowAd call on, so an ad that has not opened yet also blocks a second
  // one.
  if (show_)
    failure = "another test ad is showing";
  else if (loaded == loaded_.end())
    failure = "no test ad is loaded for zone " + zoneId;
  if (!failure.empty()) {
    Pending p;
    p.kind = Pending::Kind::ShowFailure;
    p.zoneId = zoneId;
    p.failure = failure;
    p.onError = std::move(handlers.onError);
    // Even with no delay the error waits for the next Advance, so the caller never gets onError
    // from inside ShowAd.
    Request(std::move(p), 0);
    return;
  }
  Show show;
  show.ad.zoneId = zoneId;
  show.ad.rewarded = loaded->second;
  show.ad.lengthSeconds = settings_.adSeconds;
  show.handlers = std::move(handlers);
  show.madeIn = advances_;
  // Showing uses the ad up, and the zone needs a new request. The erase invalidates `loaded`, so
  // its kind is read beforehand.
  loaded_.erase(loaded);
  Log::Info(fmt::format("{}showing a {} test ad for zone {}", kAdsLogPrefix,
                        show.ad.rewarded ? "rewarded" : "interstitial", zoneId));
  show_ = std::move(show);
}

void LocalAdNetwork::DisplayBanner() {
  if (banner_.loaded)
    banner_.visible = true;
  else
    Log::Warning(fmt::format("{}no banner is loaded to display", kAdsLogPrefix));
}

// Unloads the banner as well as hiding it, so DisplayBanner alone does not bring it back; another
// ShowBannerAd must be filled first.
void LocalAdNetwork::HideBanner() {
  banner_.loaded = false;
  banner_.visible = false;
}

const LocalAdNetwork::ShowingAd* LocalAdNetwork::showingAd() const {
  // A show still waiting to open is not reported, so the window has no ad to paint until
  // AdvanceShow opens it.
  return show_ && show_->opened ? &show_->ad : nullptr;
}

// Only leaves a mark, which the next AdvanceShow acts on. Before the ad has opened the call does
// nothing.
void LocalAdNetwork::CloseAd() {
  if (show_ && show_->opened) show_->closeAsked = true;
}

void LocalAdNetwork::Advance(float realSeconds) {
  ++advances_;
  clock_ += realSeconds;
  // Answers are taken out first: a handler may ask again, and that waits for a later frame.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Both tests must hold: a later Advance than the one it was made in, and the load time passed,
    // with 1e-9 to absorb rounding in the summed clock. Made at clock 2.0 with a 1 s delay, a
    // request is due at 3.0, which is the fourth following frame at 0.25 s each.
    if (it->madeIn < advances_ && it->dueAt <= clock_ + 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) Answer(p);
  // Runs after the answers, but a show started by one of their handlers carries the current count
  // and so stays untouched until the next frame.
  AdvanceShow(realSeconds);
}

void LocalAdNetwork::AdvanceShow(float realSeconds) {
  if (!show_ || show_->madeIn >= advances_) return;
  Show& show = *show_;
  if (!show.opened) {
    if (viewer_ == Viewer::Error) {
      // The handler is moved out and show_ cleared before the call, so the handler may start
      // another show, and nothing refers to the destroyed one.
      ErrorCallback onError = std::move(show.handlers.onError);
      show_.reset();
      Deliver(onError, AdError{"the test viewer could not play the ad"});
      return;
    }
    // The countdown starts with the next frame, the first one the ad is drawn in.
    show.opened = true;
    Deliver(ZoneCallback(show.handlers.onOpen), show.ad.zoneId);
    return;
  }
  // Checked before the time is added, so a close asked for just before the last frame still ends
  // the ad without a reward.
  if (show.closeAsked) return FinishShow(false);
  show.ad.elapsedSeconds += realSeconds;
  const float length = show.ad.lengthSeconds;
  // A close time at or beyond the ad's length never applies. With a 5 s ad, closing after 2 ends
  // it early without a reward, while closing after 6 lets it run to the end and earn one if it is
  // a rewarded video.
  if (viewer_ == Viewer::CloseEarly && settings_.closeAfterSeconds < length &&
      show.ad.elapsedSeconds >= settings_.closeAfterSeconds)
    return FinishShow(false);
  if (show.ad.elapsedSeconds >= length) FinishShow(show.ad.rewarded);
}

// Needs a current show. It is moved out and show_ cleared first, so showingAd() is already null in
// both handlers and either may call ShowAd. A reward is reported before the close.
void LocalAdNetwork::FinishShow(bool rewarded) {
  Show show = std::move(*show_);
  show_.reset();
  if (rewarded) Deliver(show.handlers.onReward, show.ad.zoneId);
  Deliver(show.handlers.onClose, show.ad.zoneId);
}

}  // namespace ss

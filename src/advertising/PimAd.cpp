/*
 * Runs the ad life cycle for one banner, one rewarded and one interstitial zone, on top of the ad
 * network. A full-screen zone goes from Idle to Loading on a request, to Ready on the network's
 * answer, and back to Idle when its show settles or the load fails. A show first passes the
 * pre-open rule and the place's own pattern, then needs a Ready zone. The banner skips the load
 * step: its ask is the show, and a counter decides which answer still matters. State belongs to
 * the current Runtime, and network handlers reach it through a guarded pointer, since they may be
 * called after it is gone.
 */
#include "advertising/PimAd.h"

#include <exception>
#include <memory>
#include <utility>

#include "advertising/PimAdMono.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/AdNetwork.h"

namespace ss {

namespace {

using Zone = PimAd::Zone;
using AdPlace = PimAd::AdPlace;

// The two full-screen kinds share one request and show path; the banner has its own.
enum class Kind { Rewarded, Interstitial };

struct KindTexts {
  const char* request;
  const char* loaded;
  const char* error;
};

constexpr KindTexts kRewardedTexts{
    "PimAd.Rewarded.Request: ", "Vantio.requestRewardedVideo.Loaded: ",
    "Vantio.requestRewardedVideo.Error: "};
constexpr KindTexts kInterstitialTexts{
    "PimAd.Interstitial.Request: ", "Vantio.requestInterstitial.Loaded: ",
    "Vantio.requestInterstitial.Error: "};

// Zones, counters and listeners of one Runtime, so a new Runtime starts with fresh ones.
struct PimAdState {
  Zone banner;
  Zone rewarded;
  Zone interstitial;
  // Counts the loads each zone received, so a late report of an old show leaves a newer
  // load alone.
  uint64_t rewardedLoads = 0;
  uint64_t interstitialLoads = 0;
  bool bannerShowing = false;
  // Counts banner asks and hides; only the answer to the newest ask counts.
  uint64_t bannerAsks = 0;
  // A single replaceable rule, not a list of listeners; the default lets every place open.
  PimAd::PreOpenRule preOpen = [](const AdPlace&) { return true; };
  Event<const Zone&> onRequested;
  Event<const Zone&> onLoaded;
  Event<const AdPlace&> onOpened;
  Event<const AdPlace&, bool> onClosed;
  // The network may answer after this Runtime is gone; its handlers check this first.
  std::shared_ptr<int> life = std::make_shared<int>(0);
};

PimAdState& CurrentPimAdState() {
  return Runtime::Get().State<PimAdState>();
}

Zone& ZoneOf(PimAdState& s, Kind kind) {
  return kind == Kind::Rewarded ? s.rewarded : s.interstitial;
}
uint64_t& LoadsOf(PimAdState& s, Kind kind) {
  return kind == Kind::Rewarded ? s.rewardedLoads : s.interstitialLoads;
}
const KindTexts& TextsOf(Kind kind) {
  return kind == Kind::Rewarded ? kRewardedTexts : kInterstitialTexts;
}

// Handlers of one answer: they reach the state only while its Runtime lives.
struct Bound {
  // A raw pointer, so it may be used only after the check in get().
  PimAdState* state;
  std::weak_ptr<int> life;
  // The state holds the one lasting strong reference to life, so the weak one expires when the
  // state is destroyed.
  PimAdState* get() const { return life.expired() ? nullptr : state; }
};
Bound Bind(PimAdState& s) {
  return Bound{&s, s.life};
}

// Exceptions from the callback stop here and are logged, so they do not travel up into the network
// code that delivered the answer.
void Answer(const PimAd::ShowCallback& callback, bool value) {
  if (!callback) return;
  try {
    callback(value);
  } catch (const std::exception& e) {
    Log::Error(std::string("PimAd: a show callback failed: ") + e.what());
  } catch (...) {
    Log::Error("PimAd: a show callback failed");
  }
}

// An empty rule allows the place; a rule that throws counts as a refusal.
bool MayOpen(PimAdState& s, const AdPlace& place) {
  if (!s.preOpen) return true;
  try {
    return s.preOpen(place);
  } catch (const std::exception& e) {
    Log::Error("PimAd: the pre-open rule failed for " + place.name + ": " + e.what());
  } catch (...) {
    Log::Error("PimAd: the pre-open rule failed for " + place.name);
  }
  return false;
}

// Reads the pattern at the current ask and counts the ask.
bool TakeAsk(AdPlace& place) {
  // The pattern is read before the index moves, and the index moves even when the pattern says no;
  // otherwise an inactive step would be met again on every ask.
  bool active = place.IsActive();
  place.Index += 1;
  return active;
}

void RequestZone(Kind kind) {
  PimAdState& s = CurrentPimAdState();
  Zone& zone = ZoneOf(s, kind);
  // A zone that is already Loading or Ready is left alone, so repeated requests cost nothing.
  if (zone.IsOff() || !zone.IsIdle()) return;
  const KindTexts& texts = TextsOf(kind);
  Log::Info(texts.request + zone.zoneGoogle);
  // Set before listeners and the network are called: a listener that requests again finds the zone
  // busy, and an answer given inside the network call is not overwritten by Loading.
  zone.CurrentState = Zone::State::Loading;
  s.onRequested.Invoke(zone);

  // Shared by the success and error handlers, so one request takes either a load or an error, not
  // both.
  auto answered = std::make_shared<bool>(false);
  Bound bound = Bind(s);
  // The network owes one answer per request; a second one only logs.
  auto first = [bound, kind, answered]() -> PimAdState* {
    PimAdState* st = bound.get();
    if (!st) return nullptr;
    if (*answered) {
      Log::Warning("PimAd: the ad network answered a request twice; ignored: " +
                   ZoneOf(*st, kind).zoneGoogle);
      return nullptr;
    }
    *answered = true;
    return st;
  };
  // The zone id is copied, so the log line needs no state and works before the check in first().
  auto onResponse = [first, kind, zoneId = zone.zoneGoogle](const std::string&) {
    Log::Info(TextsOf(kind).loaded + zoneId);
    PimAdState* st = first();
    if (!st) return;
    Zone& z = ZoneOf(*st, kind);
    z.CurrentState = Zone::State::Ready;
    // Gives this load its own number, which a show copies and Settle compares.
    LoadsOf(*st, kind) += 1;
    st->onLoaded.Invoke(z);
  };
  auto onError = [first, kind](const AdError& error) {
    Log::Warning(TextsOf(kind).error + error.message);
    PimAdState* st = first();
    if (!st) return;
    // Back to Idle, so a later request can try again.
    ZoneOf(*st, kind).CurrentState = Zone::State::Idle;
  };
  AdNetwork& network = AdNetwork::Get();
  if (kind == Kind::Rewarded)
    network.RequestRewardedVideo(zone.zoneGoogle, std::move(onResponse), std::move(onError));
  else
    network.RequestInterstitial(zone.zoneGoogle, std::move(onResponse), std::move(onError));
}

// One show that reached the network.
struct ShowRecord {
  // Kept alive by the network handlers that share it. The place is a copy, so the caller's AdPlace
  // need not outlive the show; its Index already includes this ask.
  Kind kind;
  AdPlace place;
  PimAd::ShowCallback callback;
  uint64_t load;  // the zone's load this show uses
  bool opened = false;
  bool settled = false;
};

// Settles the show once: the zone goes Idle when it still holds the load this show used.
bool Settle(PimAdState& s, ShowRecord& show) {
  if (show.settled) return false;
  show.settled = true;
  Zone& zone = ZoneOf(s, show.kind);
  // The zone stays Ready until a show settles, so two shows can share load 1. If the first closes
  // and a new request brings load 2, the second one settling late compares 2 with 1 and leaves the
  // new load Ready.
  if (zone.IsReady() && LoadsOf(s, show.kind) == show.load) zone.CurrentState = Zone::State::Idle;
  return true;
}

void ShowAd(Kind kind, const AdPlace& place, PimAd::ShowCallback callback) {
  PimAdState& s = CurrentPimAdState();
  Zone& zone = ZoneOf(s, kind);
  Log::Info("PimAd.ShowAd: " + zone.zoneGoogle);
  // The ask was already counted in TakeAsk, so a show without a loaded ad still uses up a step of
  // the pattern.
  if (!zone.IsReady()) {
    Answer(callback, false);
    return;
  }
  auto show =
      std::make_shared<ShowRecord>(ShowRecord{kind, place, std::move(callback), LoadsOf(s, kind)});
  Bound bound = Bind(s);
  AdNetwork::ShowHandlers handlers;
  handlers.onOpen = [bound, show](const std::string& text) {
    Log::Info("Vantio.ShowAd.OnOpenAd: " + text);
    PimAdState* st = bound.get();
    // Opening is reported once, and not after the show has settled.
    if (!st || show->opened || show->settled) return;
    show->opened = true;
    st->onOpened.Invoke(show->place);
  };
  handlers.onClose = [bound, show](const std::string& text) {
    Log::Info("Vantio.ShowAd.OnCloseAd: " + text);
    PimAdState* st = bound.get();
    // Whichever of close, reward or error comes first decides the result. A reward followed by a
    // close gives one onClosed with true and one callback with true. Settling comes before the
    // event, so a listener can already request the next load.
    if (!st || !Settle(*st, *show)) return;
    st->onClosed.Invoke(show->place, false);
    Answer(show->callback, false);
  };
  handlers.onReward = [bound, show](const std::string& text) {
    Log::Info("Vantio.ShowAd.OnRewarded: " + text);
    PimAdState* st = bound.get();
    if (!st || !Settle(*st, *show)) return;
    st->onClosed.Invoke(show->place, true);
    Answer(show->callback, true);
  };
  handlers.onError = [bound, show](const AdError& error) {
    Log::Warning("Vantio.ShowAd.Error: " + error.message);
    PimAdState* st = bound.get();
    if (!st || !Settle(*st, *show)) return;
    // A failed show answers the callback but raises no onClosed.
    Answer(show->callback, false);
  };
  AdNetwork::Get().ShowAd(zone.zoneGoogle, std::move(handlers));
}

void ShowKind(Kind kind, AdPlace& place, PimAd::ShowCallback callback) {
  // The order matters: when the pre-open rule refuses, TakeAsk is not reached and the place's
  // index stays put.
  if (MayOpen(CurrentPimAdState(), place) && TakeAsk(place)) {
    ShowAd(kind, place, std::move(callback));
    return;
  }
  Answer(callback, false);
}

void RequestBanner(PimAdState& s, const AdPlace& place) {
  Zone& zone = s.banner;
  Log::Info("PimAd.Banner.Request: " + zone.zoneGoogle);
  s.onRequested.Invoke(zone);
  // Makes earlier asks stale. If ask 1 is still open when ask 2 is made, the answer to 1 finds the
  // counter at 2 and is ignored.
  const uint64_t ask = ++s.bannerAsks;
  auto answered = std::make_shared<bool>(false);
  Bound bound = Bind(s);
  // Only the first answer to the newest ask counts.
  auto current = [bound, ask, answered]() -> PimAdState* {
    PimAdState* st = bound.get();
    if (!st) return nullptr;
    if (*answered || st->bannerAsks != ask) {
      Log::Warning("PimAd: a stale banner answer was ignored: " + st->banner.zoneGoogle);
      return nullptr;
    }
    *answered = true;
    return st;
  };
  auto onResponse = [current, placeCopy = place, zoneId = zone.zoneGoogle](const std::string&) {
    Log::Info("Vantio.showBannerAd.Loaded: " + zoneId);
    PimAdState* st = current();
    if (!st) return;
    st->bannerShowing = true;
    AdNetwork::Get().DisplayBanner();
    st->onLoaded.Invoke(st->banner);
    st->onOpened.Invoke(placeCopy);
  };
  auto onError = [current](const AdError& error) {
    Log::Warning("Vantio.showBannerAd.Error: " + error.message);
    // Called for its effect alone: it uses up the ask's one answer. bannerShowing is still false,
    // so a later Show can ask again.
    current();
  };
  AdNetwork::Get().ShowBannerAd(zone.zoneGoogle, banner_code::kStandard, banner_code::kCentre,
                                banner_code::kBottom, std::move(onResponse), std::move(onError));
}

}  // namespace

void PimAd::Initialize(const Zone& banner, const Zone& rewarded, const Zone& interstitial) {
  PimAdState& s = CurrentPimAdState();
  s.banner = banner;
  s.rewarded = rewarded;
  s.interstitial = interstitial;
  // The given zones are copies that may carry any state; nothing is loaded yet, so all three start
  // Idle.
  s.banner.CurrentState = Zone::State::Idle;
  s.rewarded.CurrentState = Zone::State::Idle;
  s.interstitial.CurrentState = Zone::State::Idle;
  Ref<GameObject> object = GameObject::Create("PimAd");
  object->AddComponent<AdMono>();
  object->DontDestroyOnLoad();
}

void PimAd::Show(AdPlace& place, ShowCallback callback) {
  switch (place.type) {
    case AdPlace::Type::Rewarded:
      Rewarded::Show(place, std::move(callback));
      return;
    case AdPlace::Type::Interstitial:
      Interstitial::Show(place, std::move(callback));
      return;
    case AdPlace::Type::Banner:
      Banner::Show(place);
      return;
  }
  // Reached when type holds a value outside the enum; the callback still gets its answer.
  Log::Error("PimAd.Show: place " + place.name + " has an unknown ad type " +
             std::to_string(static_cast<int>(place.type)));
  Answer(callback, false);
}

// Returns the stored rule itself, so assigning to the result replaces it.
PimAd::PreOpenRule& PimAd::OnPreOpen() {
  return CurrentPimAdState().preOpen;
}
Event<const PimAd::Zone&>& PimAd::OnRequested() {
  return CurrentPimAdState().onRequested;
}
Event<const PimAd::Zone&>& PimAd::OnLoaded() {
  return CurrentPimAdState().onLoaded;
}
Event<const PimAd::AdPlace&>& PimAd::OnOpened() {
  return CurrentPimAdState().onOpened;
}
Event<const PimAd::AdPlace&, bool>& PimAd::OnClosed() {
  return CurrentPimAdState().onClosed;
}

PimAd::Zone& PimAd::Rewarded::zone() {
  return CurrentPimAdState().rewarded;
}
bool PimAd::Rewarded::IsReady() {
  return CurrentPimAdState().rewarded.IsReady();
}
void PimAd::Rewarded::Request() {
  RequestZone(Kind::Rewarded);
}
void PimAd::Rewarded::Show(AdPlace& place, ShowCallback callback) {
  ShowKind(Kind::Rewarded, place, std::move(callback));
}

PimAd::Zone& PimAd::Interstitial::zone() {
  return CurrentPimAdState().interstitial;
}
void PimAd::Interstitial::Request() {
  RequestZone(Kind::Interstitial);
}
void PimAd::Interstitial::Show(AdPlace& place, ShowCallback callback) {
  ShowKind(Kind::Interstitial, place, std::move(callback));
}

PimAd::Zone& PimAd::Banner::zone() {
  return CurrentPimAdState().banner;
}
bool PimAd::Banner::showing() {
  return CurrentPimAdState().bannerShowing;
}

void PimAd::Banner::Show(AdPlace& place) {
  PimAdState& s = CurrentPimAdState();
  // A banner already on screen returns before TakeAsk, so its pattern does not advance.
  if (s.banner.IsOff() || s.bannerShowing) return;
  if (MayOpen(s, place) && TakeAsk(place)) {
    RequestBanner(s, place);
    return;
  }
  // A refusal by the rule or the pattern also cancels an earlier banner ask still waiting for its
  // answer.
  Hide();
}

void PimAd::Banner::Hide() {
  PimAdState& s = CurrentPimAdState();
  s.bannerShowing = false;
  // Makes a pending answer stale; without this, a banner that loads after the hide would be
  // displayed anyway.
  s.bannerAsks += 1;
  Log::Info("PimAd.Banner.Hide: " + s.banner.zoneGoogle);
  AdNetwork::Get().HideBanner();
}

}  // namespace ss

/*
 * Ties the game's services together: it connects ads, analytics, reminders, remote values and the
 * cloud profile, and moves from start-up to the first screen. SetupServices registers callbacks
 * that later fire on ad events, on scheduling and when remote values arrive. StartUp waits for the
 * base class, then signs in, loads the profile and opens the first state, each step started from
 * the callback of the one before. Pausing and quitting save the profile to the cloud.
 */
#include "shell/Game.h"

#include "advertising/PimAd.h"
#include "advertising/PimVideoCache.h"
#include "analytics/PimAnalytics.h"
#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "profile/PimGooglePlayServiceHelper.h"
#include "profile/Profile.h"
#include "services/LocalNotification.h"
#include "services/OnlineTimer.h"
#include "shell/Loading.h"

namespace ss {

SS_COMPONENT(Game);

namespace {
// One instance per Runtime, filled in by Game::Instance.
struct GameSlot {
  Ref<Game> instance;
};

constexpr int kMinReminderSeconds = 10;
constexpr size_t kMinReminderText = 5;

// Both events go out on every call; nothing here checks whether the "unique" one was sent before.
void SendPair(const std::string& plain, const std::string& unique) {
  PimAnalytics::Metrix::NewEvent(plain);
  PimAnalytics::Metrix::NewEvent(unique);
}
}  // namespace

Ref<Game> Game::Instance() {
  auto& slot = Runtime::Get().State<GameSlot>();
  // A Game already in the scene is preferred; a new object is made when the search finds none.
  if (!slot.instance) slot.instance = Runtime::Get().scene().FindObjectOfType<Game>();
  if (!slot.instance) slot.instance = GameObject::Create("Game")->AddComponent<Game>();
  return slot.instance;
}

// Returned by reference so a caller can fill it in. It must be set before the cloud load finishes,
// or StartUp logs an error and opens nothing. Unlike the instance, it is shared by the whole
// process.
StateClass& Game::FirstState() {
  static StateClass first;
  return first;
}

Routine Game::StartUp() {
  co_await PimGame::StartUp();
  Log::Info("Start-up finished");
  // The remote values are applied by now, so the cache starts on the enabled videos.
  PimVideoCache::OnRuntimeInitialized();
  const bool online = App::internetReachability() != NetworkReachability::NotReachable;
  PimAnalytics::Design::NewEvent("internet", online ? "online" : "offline");
  // The sign-in's result does not matter: the cloud load finds out for itself.
  Ref<Game> self(this);
  // The callbacks can run after this coroutine has ended, so they hold a Ref and test it before
  // use. If the Game is gone by then, the loading screen is not hidden from here either.
  PimGooglePlayServiceHelper::Initialize([self](bool) {
    Profile::LoadFromGoogle([self] {
      if (!self) return;
      Loading::Hide();
      if (FirstState().is)
        self->OpenState(FirstState(), false);
      else
        Log::Error("No first state to open after start-up");
    });
  });
}

// Rewarded places open at any level. Banners share the interstitial limit: with a minimum of 5,
// level 4 is refused and level 5 passes.
bool Game::MayOpen(const PimAd::AdPlace& place) {
  if (place.type == PimAd::AdPlace::Type::Rewarded) return true;
  return Profile::Level() >= PimConfig::AdPlaces().interestitialMinLevel;
}

bool Game::WantsDailyReminder() {
  if (PimConfig::DynamicData().dailyReward.empty()) return false;
  const auto& daily = PimConfig::DailyReward();
  // The interval must be at least 11 seconds, and the text at least 5 bytes long. A text that
  // passes still needs its "|" to be sent.
  return daily.interval > kMinReminderSeconds && daily.notif.size() >= kMinReminderText;
}

// Runs as a scheduling handler, after the listed reminders. If the timer doesn't exist yet, asking
// for its remaining time starts it with the full interval. With an interval of 3600 begun 600
// seconds ago, the reminder fires in 3000; once the reward is ready or within 10 seconds of it,
// none is sent.
void Game::ScheduleDailyReminder() {
  const auto& daily = PimConfig::DailyReward();
  const int remain = Online::Timer::GetRemainSeconds(daily.timerId, daily.interval);
  if (remain > kMinReminderSeconds)
    LocalNotification::SendNotification(remain, daily.notif, LocalNotification::kLargeIcon);
}

void Game::ConnectAdReports() {
  PimAd::OnRequested().AddListener([](const PimAd::Zone& zone) {
    // Zones are told apart by address, so a copy of a zone would not match; whatever is neither
    // rewarded nor interstitial counts as a banner.
    if (&zone == &PimAd::Rewarded::zone())
      PimAnalytics::Ad::Rewarded::Requested(zone.zoneGoogle);
    else if (&zone == &PimAd::Interstitial::zone())
      PimAnalytics::Ad::Interstitial::Requested(zone.zoneGoogle);
    else
      PimAnalytics::Ad::Banner::Requested(zone.zoneGoogle);
  });
  PimAd::OnLoaded().AddListener([](const PimAd::Zone& zone) {
    if (&zone == &PimAd::Rewarded::zone())
      PimAnalytics::Ad::Rewarded::Loaded(zone.zoneGoogle);
    else if (&zone == &PimAd::Interstitial::zone())
      PimAnalytics::Ad::Interstitial::Loaded(zone.zoneGoogle);
    else
      PimAnalytics::Ad::Banner::Loaded(zone.zoneGoogle);
    const auto& events = PimConfig::Metrix();
    SendPair(events.adLoad, events.adLoadUnique);
  });
  PimAd::OnOpened().AddListener([](const PimAd::AdPlace& place) {
    const auto& events = PimConfig::Metrix();
    switch (place.type) {
      case PimAd::AdPlace::Type::Rewarded:
        PimAnalytics::Ad::Rewarded::Showed(place.name);
        break;
      case PimAd::AdPlace::Type::Interstitial:
        PimAnalytics::Ad::Interstitial::Showed(place.name);
        break;
      case PimAd::AdPlace::Type::Banner:
        PimAnalytics::Ad::Banner::Showed(place.name);
        break;
    }
    // Banners have their own pair of events, while rewarded and interstitial ads share one.
    if (place.type == PimAd::AdPlace::Type::Banner)
      SendPair(events.adBannerShow, events.adBannerShowUnique);
    else
      SendPair(events.adShow, events.adShowUnique);
  });
  PimAd::OnClosed().AddListener([](const PimAd::AdPlace& place, bool rewarded) {
    // Success is reported just when the reward was earned; the closing pair is sent either way.
    if (rewarded) PimAnalytics::Ad::Rewarded::Succeeded(place.name);
    const auto& events = PimConfig::Metrix();
    SendPair(events.adClose, events.adCloseUnique);
  });
}

void Game::SetupServices() {
  const auto& zones = PimConfig::AdZones();
  PimAd::Initialize(zones.banner, zones.rewarded, zones.interstitial);
  PimAd::OnPreOpen() = &Game::MayOpen;
  ConnectAdReports();
  LocalNotification::Initialize(PimConfig::Notifications().items);
  // Decided once, at set-up: a later change of the configuration doesn't add or remove the
  // handler, though the handler reads the current values each time it runs.
  if (WantsDailyReminder())
    LocalNotification::AddOnScheduleNotification(&Game::ScheduleDailyReminder);
  // Applied now with the values at hand, and again from the callback below whenever new ones are
  // reported.
  ApplyRemoteConfig();
  Ref<Game> self(this);
  PimAnalytics::ABTest::OnRecieved() = [self] {
    if (self) self->ApplyRemoteConfig();
  };
  if (Profile::IsFirstSession()) OnFirstSession();
}

// Creating the timer here also keeps the first pause from starting it with the full interval: once
// it is in the list, GetRemainSeconds uses the stored 60 seconds and ignores the duration passed
// in.
void Game::OnFirstSession() {
  Profile::StartFirstSession();
  // The first daily reward is ready a minute after the first launch.
  Online::Timer::Set(PimConfig::DailyReward().timerId, 60, 0);
}

void Game::OnApplicationPause(bool paused) {
  // Saved here as well as at quit, because the system can end a background app without a quit
  // callback.
  if (paused) Profile::SaveToGoogle();
}

void Game::OnApplicationQuit() {
  Profile::SaveToGoogle();
}

// Each lookup passes the current value as its default. The interval is written only when it is
// valid and differs from the current one.
void Game::OnRemoteConfigRecieved() {
  auto& places = PimConfig::AdPlaces();
  places.crossAds = PimAnalytics::ABTest::Get("cross", places.crossAds);
  places.crossAdsMinLevel = PimAnalytics::ABTest::Get("cross_min", places.crossAdsMinLevel);
  places.crossAdsInterval = PimAnalytics::ABTest::Get("cross_loop", places.crossAdsInterval);
  const int current = PimConfig::ABTest::LuckyLevelInterval();
  const int interval = PimAnalytics::ABTest::Get("lucky_loop", current);
  // The lucky button divides by the interval: a remote value below 1 keeps the current one.
  if (interval < 1)
    Log::Warning("Remote lucky_loop " + std::to_string(interval) + " is below 1; keeping " +
                 std::to_string(current));
  else if (interval != current)
    PimConfig::ABTest::SetLuckyLevelInterval(interval);
  const int luckyLevel = PimAnalytics::ABTest::Get("lucky_level", Profile::LuckyLevel());
  // The lucky level moves only while it is still ahead: at level 7 a remote 10 is stored, at level
  // 10 it is not.
  if (Profile::Level() < luckyLevel) Profile::SetLuckyLevel(luckyLevel);
}

}  // namespace ss

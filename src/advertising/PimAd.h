// The game's one way to advertisements. Three kinds (rewarded video, interstitial, banner)
// each sit on one zone of the ad network; the game asks for an ad at a named place, whose
// repeating on/off pattern decides whether an ad is really shown. The routine of the "PimAd"
// object keeps the rewarded and interstitial zones loaded by polling them every 2 s of real
// time, so it goes on while game time is frozen.
//
// Everything lives in the current Runtime: a fresh one has every kind off (empty zone ids),
// the pre-open rule that lets every place open, and no event listeners.
//
// Answers of the network count once. A show settles with the first of close, reward or error
// (OnClosed, except for an error, and the caller's callback, each exactly once), and a zone
// that was loaded again since is left loaded; whatever the network reports for that show
// afterwards only logs. A request takes its first answer only, and a banner answer that comes
// after Banner::Hide or a newer banner ask is ignored, so a hidden banner stays hidden.
//
// Events pass the zone PimAd keeps (tell the kinds apart by address: &zone ==
// &PimAd::Rewarded::zone()) and a copy of the place that was asked, taken at the ask; a
// listener keeps neither beyond the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UiEvent.h"

namespace ss {

class PimAd {
 public:
  // An ad unit of the network and its load state.
  struct Zone {
    enum class State { Idle = 0, Loading = 1, Ready = 2 };

    std::string zoneIran;              // carried in configuration, not read here
    std::string zoneGoogle;            // the id used for every request, show and log line
    std::string zoneAdMob;             // carried, not read
    std::string zoneIOS;               // carried, not read
    State CurrentState = State::Idle;  // not stored

    const std::string& ZoneId() const { return zoneGoogle; }
    bool IsIdle() const { return CurrentState == State::Idle; }
    bool IsReady() const { return CurrentState == State::Ready; }
    // A zone that is off is never requested and its banner never shown.
    bool IsOff() const { return zoneGoogle.empty(); }

    template <class V>
    void Fields(V& v) {
      v("zoneIran", zoneIran);
      v("zoneGoogle", zoneGoogle);
      v("zoneAdMob", zoneAdMob);
      v("zoneIOS", zoneIOS);
    }
  };

  // A moment in the game where an ad may be shown.
  struct AdPlace {
    enum class Type { Rewarded = 0, Interstitial = 1, Banner = 2 };

    Type type = Type::Rewarded;
    std::string name;          // the analytics placement and the item id of the gem reward
    int32_t reward = 3;        // gems for a rewarded ad here; 0 or less grants nothing
    std::vector<bool> active;  // the on/off pattern, read cyclically by Index
    // Asks of this run of the app that passed the pre-open rule; not stored.
    int32_t Index = 0;

    AdPlace() = default;
    // Every entry of the pattern on.
    AdPlace(Type adType, std::string placeName, uint32_t activeSize);

    // Whether the ask at the current Index shows an ad; never with an empty pattern.
    bool IsActive() const;

    template <class V>
    void Fields(V& v) {
      v("type", type);
      v("name", name);
      v("reward", reward);
      v("active", active);
    }
  };

  // Called once with whether the player earned the reward (false for any ad not shown).
  using ShowCallback = std::function<void(bool)>;
  using PreOpenRule = std::function<bool(const AdPlace&)>;

  // Keeps the three zones (all Idle) and makes the persistent "PimAd" object whose routine
  // starts loading on its first frame.
  static void Initialize(const Zone& banner, const Zone& rewarded, const Zone& interstitial);
  // By the place's type; a banner place never calls the callback.
  static void Show(AdPlace& place, ShowCallback callback = {});

  // Consulted before any place shows an ad; assign to replace. An empty rule lets every place
  // open; a rule that throws refuses (logged).
  static PreOpenRule& OnPreOpen();

  static UiEvent<const Zone&>& OnRequested();
  static UiEvent<const Zone&>& OnLoaded();
  static UiEvent<const AdPlace&>& OnOpened();
  static UiEvent<const AdPlace&, bool>& OnClosed();

  struct Rewarded {
    static Zone& zone();
    static bool IsReady();
    // Loads the zone when it is on and Idle.
    static void Request();
    static void Show(AdPlace& place, ShowCallback callback = {});
  };

  struct Interstitial {
    static Zone& zone();
    static void Request();
    static void Show(AdPlace& place, ShowCallback callback = {});
  };

  struct Banner {
    static Zone& zone();
    // True from the network's answer to a banner show until Hide.
    static bool showing();
    static void Show(AdPlace& place);
    static void Hide();
  };

  // The component of the "PimAd" object; it runs the polling routine.
  class AdMono;
};

}  // namespace ss

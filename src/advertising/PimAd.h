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

#include "config/AdRecords.h"
#include "platform/base/Event.h"

namespace ss {

class PimAd {
 public:
  // The configuration's records (config/AdRecords.h).
  using Zone = AdZone;
  using AdPlace = ::ss::AdPlace;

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

  static Event<const Zone&>& OnRequested();
  static Event<const Zone&>& OnLoaded();
  static Event<const AdPlace&>& OnOpened();
  static Event<const AdPlace&, bool>& OnClosed();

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

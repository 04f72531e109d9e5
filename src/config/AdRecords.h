// The advertising records the configuration carries: an ad unit of the network with its load
// state, and a named place in the game where an ad may be shown. The ad manager keeps and
// shows them (PimAd::Zone and PimAd::AdPlace are these).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ss {

// An ad unit of the network and its load state.
struct AdZone {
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

}  // namespace ss

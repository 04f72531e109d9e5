// One reward entry: gems, one of the three unlockable items, or nothing (a losing sector of
// the lucky wheel). The profile's item list, the reward tables, the reward popup, the daily
// reward, the lucky spin and the run model all hold these.
#pragma once

#include <cstdint>
#include <string>

namespace ss {

struct RewardModel {
  // Stored as its integer; the names are part of the profile's item codes, so they never
  // change.
  enum class RewardType : std::int32_t {
    Gem = 0,
    Character = 1,
    Ball = 2,
    Trampoline = 3,
    Empty = 4
  };

  RewardType rewardType = RewardType::Gem;
  // Gem price at which an item can be bought instead of watching an ad (item entries only).
  std::int32_t cost = 0;
  // Gems for Gem; the item's number for the item types.
  std::int32_t value = 200;

  // Character, Ball and Trampoline; Gem and Empty are never owned.
  static bool IsItem(RewardType type);
  // "Gem", "Character", "Ball", "Trampoline", "Empty"; the decimal value for anything else.
  static std::string TypeName(RewardType type);

  template <class V>
  void Fields(V& v) {
    v("rewardType", rewardType);
    v("cost", cost);
    v("value", value);
  }

  friend bool operator==(const RewardModel&, const RewardModel&) = default;
};

}  // namespace ss

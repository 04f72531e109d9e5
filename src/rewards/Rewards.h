// Draws the next reward of each table. A table's cursor (in the profile) names the position
// to start from. The campaign chest and the daily reward skip entries whose item the player
// owns, wrapping round the end of the list, and a drawn entry moves the cursor on by one
// however many were skipped; when nothing in such a table can be given, a gem reward stands
// in and the cursor stays.
//
// The lucky wheel skips nothing: its sectors are fixed, so the entry at the cursor is the
// prize and the cursor moves on by one. An item the player owns already is paid as its gem
// value instead (its price in gems). Skipping would hand the entry after an owned item out
// twice in a row, and with the wheel's empty entries next to its items that made half of all
// spins pay nothing once the items were owned.
//
// The selectors hand out the table's own entries; callers must not change them.
#pragma once

#include <vector>

#include "profile/RewardModel.h"

namespace ss {

struct Rewards {
  // The next campaign chest; 200 gems when nothing can be given.
  static const RewardModel& GetCampaignReward();
  // Today's reward and a preview of the following days; only today's moves the cursor.
  // A day with nothing to give gets 200 gems.
  static std::vector<RewardModel> GetDailyRewards(int rewardDays);
  // The next lucky-wheel prize: the entry at the cursor, an owned item paid as its gem value;
  // the lucky-spinner ad place's reward in gems for an empty table.
  static const RewardModel& GetLuckySpinReward();
  // What an owned item pays when it is drawn again: its price in gems, or the lucky-spinner
  // ad place's reward for an item without a price.
  static int GemValueOf(const RewardModel& item);

  // The first entry from position currentIndex on (modulo the count) that is gems, Empty, or
  // an item not owned; none for an empty list or one of owned items only.
  static const RewardModel* GetFirstAvailableReward(const std::vector<RewardModel>& list,
                                                    int currentIndex);
  static bool AlreadyHasItem(const RewardModel& reward);
};

}  // namespace ss

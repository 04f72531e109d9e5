// Draws the next reward of each table. A table's cursor (in the profile) names the position
// to start from; entries whose item the player owns are skipped, wrapping round the end of
// the list, and a drawn entry moves the cursor on by one however many were skipped. When
// nothing in a table can be given, a gem reward stands in and the cursor stays.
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
  // The next lucky-wheel prize; the lucky-spinner ad place's reward in gems when nothing can
  // be given.
  static const RewardModel& GetLuckySpinReward();

  // The first entry from position currentIndex on (modulo the count) that is gems, Empty, or
  // an item not owned; none for an empty list or one of owned items only.
  static const RewardModel* GetFirstAvailableReward(const std::vector<RewardModel>& list,
                                                    int currentIndex);
  static bool AlreadyHasItem(const RewardModel& reward);
};

}  // namespace ss

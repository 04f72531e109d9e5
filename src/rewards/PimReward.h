// The three authored reward tables: the lucky wheel, the campaign chest (every third campaign
// level) and the daily reward. Each is walked by its own cursor in the profile (see Rewards).
//
// An entry breaks the tables when it can pay nothing sensible: a gem entry of 0 gems or less,
// an item entry with an item number or a price of 0 or less, or an Empty entry outside the
// lucky wheel. Validate lists every such entry, one line each; the asset validator refuses a
// shipped table with any of them.
#pragma once

#include <string>
#include <vector>

#include "profile/RewardModel.h"
#include "storage/StaticConfig.h"

namespace ss {

class PimReward : public StaticConfig<PimReward> {
 public:
  std::vector<RewardModel> luckySpinRewards;  // walked by Profile.LuckySpinAwardIndex
  std::vector<RewardModel> campaignRewards;   // walked by Profile.CampaignAwardIndex
  std::vector<RewardModel> dailyRewards;      // walked by Profile.DailyAwardIndex

  // False exactly for a Gem entry with a value of 0 or less.
  static bool ValidateGemRewardValue(const RewardModel& reward);
  // False exactly for an item entry with a value of 0 or less.
  static bool ValidateItemRewardValue(const RewardModel& reward);
  // False exactly for an item entry with a cost of 0 or less.
  static bool ValidateItemRewardCost(const RewardModel& reward);
  // False exactly for an Empty entry.
  static bool ValidateNonEmptyReward(const RewardModel& reward);

  // Every broken entry of the three tables, as "Campaign reward 3th has gem value less or
  // equal to zero"; empty when all is well.
  std::vector<std::string> Validate() const;
  // Logs each line of Validate as an error; changes nothing.
  void OnValidate() const;
  // A table read at run time is checked the same way, so a bad entry shows in the log.
  void OnInitialize() override { OnValidate(); }

  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("luckySpinRewards", luckySpinRewards);
    v("campaignRewards", campaignRewards);
    v("dailyRewards", dailyRewards);
  }
};

}  // namespace ss

/*
 * Checks the three reward tables entry by entry. CheckList runs the four predicates over one table
 * and adds a line for each failure, Validate joins the lines of all three, and OnValidate logs
 * them. A predicate answers true for an entry of a kind it does not concern, so it can be called
 * on any entry.
 */
#include "rewards/PimReward.h"

#include "platform/base/Log.h"
#include "storage/StaticConfigRead.h"

namespace ss {

namespace {

using Type = RewardModel::RewardType;

// The lucky wheel has a losing sector, so only its table may hold Empty entries.
void CheckList(const std::vector<RewardModel>& list, const std::string& label, bool allowEmpty,
               std::vector<std::string>& out) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RewardModel& reward = list[i];
    // Positions count from 0, so the fourth campaign entry is reported as "Campaign reward 3th".
    const std::string at = label + std::to_string(i);
    if (!PimReward::ValidateGemRewardValue(reward))
      out.push_back(at + "th has gem value less or equal to zero");
    // The checks below concern items and Empty entries, so a gem entry's cost is not looked at.
    if (reward.rewardType == Type::Gem) continue;
    // The checks do not exclude each other: an item with value 0 and cost 0 adds two lines.
    if (!PimReward::ValidateItemRewardValue(reward))
      out.push_back(at + "th has item value less or equal to zero");
    if (!allowEmpty && !PimReward::ValidateNonEmptyReward(reward))
      out.push_back(at + "th has invalid type of Empty");
    if (!PimReward::ValidateItemRewardCost(reward))
      out.push_back(at + "th has item cost less or equal to zero");
  }
}

}  // namespace

bool PimReward::ValidateGemRewardValue(const RewardModel& reward) {
  return !(reward.rewardType == Type::Gem && reward.value <= 0);
}

bool PimReward::ValidateItemRewardValue(const RewardModel& reward) {
  return !(RewardModel::IsItem(reward.rewardType) && reward.value <= 0);
}

bool PimReward::ValidateItemRewardCost(const RewardModel& reward) {
  return !(RewardModel::IsItem(reward.rewardType) && reward.cost <= 0);
}

bool PimReward::ValidateNonEmptyReward(const RewardModel& reward) {
  return reward.rewardType != Type::Empty;
}

std::vector<std::string> PimReward::Validate() const {
  std::vector<std::string> out;
  CheckList(luckySpinRewards, "Lucky spin reward ", true, out);
  CheckList(campaignRewards, "Campaign reward ", false, out);
  CheckList(dailyRewards, "Daily reward ", false, out);
  return out;
}

void PimReward::OnValidate() const {
  for (const auto& line : Validate()) Log::Error(line);
}

SS_STATIC_CONFIG(PimReward);

}  // namespace ss

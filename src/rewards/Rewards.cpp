#include "rewards/Rewards.h"

#include <deque>

#include "config/PimConfig.h"
#include "platform/core/Runtime.h"
#include "profile/Profile.h"
#include "rewards/PimReward.h"

namespace ss {

namespace {

// Fallback rewards made during this Runtime. A deque keeps every one at its address, so the
// reference a caller holds stays good for as long as the tables' own entries do.
struct FallbackRewards {
  std::deque<RewardModel> made;
};

const RewardModel& MakeFallback(int gems) {
  RewardModel reward;
  reward.value = gems;
  auto& store = Runtime::Get().State<FallbackRewards>().made;
  store.push_back(reward);
  return store.back();
}

// The position a cursor names in a list of n entries (n > 0). The cursor only grows, but a
// damaged record could hold a negative one; it still names a position.
long long PositionOf(int cursor, long long n) {
  const long long at = cursor % n;
  return at < 0 ? at + n : at;
}

}  // namespace

const RewardModel* Rewards::GetFirstAvailableReward(const std::vector<RewardModel>& list,
                                                    int currentIndex) {
  const long long n = static_cast<long long>(list.size());
  if (n == 0) return nullptr;
  const long long start = PositionOf(currentIndex, n);
  for (long long k = 0; k < n; ++k) {
    const RewardModel& reward = list[static_cast<std::size_t>((start + k) % n)];
    if (reward.rewardType == RewardModel::RewardType::Gem || !AlreadyHasItem(reward))
      return &reward;
  }
  return nullptr;
}

bool Rewards::AlreadyHasItem(const RewardModel& reward) {
  return Profile::Items::Exist(reward);
}

const RewardModel& Rewards::GetCampaignReward() {
  if (const RewardModel* r = GetFirstAvailableReward(PimReward::Instance().campaignRewards,
                                                     Profile::CampaignAwardIndex())) {
    Profile::SetCampaignAwardIndex(Profile::CampaignAwardIndex() + 1);
    return *r;
  }
  return MakeFallback(RewardModel{}.value);
}

int Rewards::GemValueOf(const RewardModel& item) {
  return item.cost > 0 ? item.cost : PimConfig::AdPlaces().luckySpinner.reward;
}

const RewardModel& Rewards::GetLuckySpinReward() {
  const auto& list = PimReward::Instance().luckySpinRewards;
  const long long n = static_cast<long long>(list.size());
  if (n == 0) return MakeFallback(PimConfig::AdPlaces().luckySpinner.reward);
  const int cursor = Profile::LuckySpinAwardIndex();
  Profile::SetLuckySpinAwardIndex(cursor + 1);
  const RewardModel& entry = list[static_cast<std::size_t>(PositionOf(cursor, n))];
  if (RewardModel::IsItem(entry.rewardType) && AlreadyHasItem(entry))
    return MakeFallback(GemValueOf(entry));
  return entry;
}

std::vector<RewardModel> Rewards::GetDailyRewards(int rewardDays) {
  std::vector<RewardModel> out;
  const int d = Profile::DailyAwardIndex();
  for (int i = 0; i < rewardDays; ++i) {
    const RewardModel* r = GetFirstAvailableReward(PimReward::Instance().dailyRewards, d + i);
    if (r && i == 0) Profile::SetDailyAwardIndex(d + 1);
    out.push_back(r ? *r : RewardModel{});
  }
  return out;
}

}  // namespace ss

// Profile's side of the cloud save: the live record in and out of PimGooglePlayServiceHelper.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Runtime.h"
#include "profile/PimGooglePlayServiceHelper.h"
#include "profile/Profile.h"

namespace ss {

namespace {

constexpr int kCloudIntMax = std::numeric_limits<int>::max();

Routine RunAfterAMillisecond(std::function<void()> task) {
  co_await WaitRealSeconds{0.001f};
  if (task) task();
}

using Pim::Profile::Data;

// The furthest of the two values, keeping `into`'s own when it is the furthest already.
void Furthest(CryptoInt& into, const CryptoInt& other) {
  if (other.Value() > into.Value()) into = other;
}

// `local` and `cloud` made one record: `newer` (the one with the higher revision, the local
// one on a tie) gives gems, selections and every other value, and `older` adds its progress
// and its items. The result keeps `newer`'s masked values wherever they win, so merging a
// record with itself gives it back unchanged.
Data Merge(const Data& newer, const Data& older) {
  Data merged = newer;
  Furthest(merged.sessions, older.sessions);
  Furthest(merged.level, older.level);
  Furthest(merged.challenge, older.challenge);
  // Reward positions go furthest too, so no reward of a sequence is paid twice.
  Furthest(merged.campaignAwardIndex, older.campaignAwardIndex);
  Furthest(merged.dailyAwardIndex, older.dailyAwardIndex);
  Furthest(merged.luckySpinAwardIndex, older.luckySpinAwardIndex);
  Furthest(merged.insta, older.insta);
  Furthest(merged.score, older.score);
  Furthest(merged.revision, older.revision);
  // The chest of the furthest level; at the same level, taken once taken in either copy.
  if (older.level.Value() > newer.level.Value())
    merged.campaignRewardCollected = older.campaignRewardCollected;
  else if (older.level.Value() == newer.level.Value())
    merged.campaignRewardCollected = newer.campaignRewardCollected || older.campaignRewardCollected;
  for (const auto& item : older.items) {
    auto same = std::find_if(merged.items.begin(), merged.items.end(),
                             [&](const Pim::Profile::Item& own) { return own.sku == item.sku; });
    if (same == merged.items.end())
      merged.items.push_back(item);
    else
      same->time = std::min(same->time, item.time);  // owned since the earlier of the two
  }
  return merged;
}

// Every value of the record, for telling whether two records hold the same.
struct Values {
  std::vector<std::int64_t> numbers;
  std::vector<Pim::Profile::Item> items;
  void operator()(const char*, CryptoInt& value) { numbers.push_back(value.Value()); }
  void operator()(const char*, bool& value) { numbers.push_back(value); }
  void operator()(const char*, std::vector<Pim::Profile::Item>& value) { items = value; }
  friend bool operator==(const Values&, const Values&) = default;
};

bool SameValues(Data a, Data b) {
  Values left, right;
  a.Fields(left);
  b.Fields(right);
  return left == right;
}

std::string Describe(const Data& record) {
  return "revision " + std::to_string(record.revision.Value()) + ", level " +
         std::to_string(record.level.Value()) + ", challenge " +
         std::to_string(record.challenge.Value()) + ", gems " +
         std::to_string(record.gems.Value()) + ", " + std::to_string(record.items.size()) +
         " items";
}

}  // namespace

void Profile::LoadFromGoogle(std::function<void()> nextTask) {
  if (!PimGooglePlayServiceHelper::PlayServiceLoaded()) {
    Runtime::Get().routines().Start(nullptr, RunAfterAMillisecond(std::move(nextTask)));
    return;
  }
  PimGooglePlayServiceHelper::LoadProfile([nextTask =
                                               std::move(nextTask)](std::optional<Data> record) {
    if (record) {
      KeepInRange(*record, "cloud");
      const Data& local = data();
      // A first session's record holds only the new player's set-up, however many
      // revisions that took: any cloud copy is newer.
      const bool cloudNewer = record->revision.Value() > local.revision.Value() || IsFirstSession();
      Data merged = cloudNewer ? Merge(*record, local) : Merge(local, *record);
      const bool cloudHasIt = SameValues(merged, *record);
      // A result that neither copy holds is a new state, saved after both.
      if (!cloudHasIt && !SameValues(merged, local) && merged.revision.Value() < kCloudIntMax)
        ++merged.revision;
      Log::Info("Profile: merged the cloud copy (" + Describe(*record) +
                ") with the local record (" + Describe(local) + "): " + Describe(merged) +
                "; progress the furthest, items the union, gems and other values from the " +
                (cloudNewer ? "cloud copy" : "local record") + " (saved last)");
      if (!SameValues(merged, local)) SetData(cloudHasIt ? std::move(*record) : merged);
      if (!cloudHasIt) SaveToGoogle();
      Log::Info("Profile.Loaded data from google -> Session:" + std::to_string(Sessions()) +
                " Level:" + std::to_string(Level()) + " Score:" + std::to_string(Score()) +
                " Gems:" + std::to_string(Gems()));
    }
    if (nextTask) nextTask();
  });
}

void Profile::SaveToGoogle() {
  if (PimGooglePlayServiceHelper::PlayServiceLoaded())
    PimGooglePlayServiceHelper::SaveProfile(data());
}

}  // namespace ss

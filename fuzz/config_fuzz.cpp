// Reads arbitrary bytes as a remote configuration text. Whatever the bytes, parsing must return
// (a record or none) without crashing; a record it returns must have an entry in every per-group
// list, survive its own JSON, and give every group, negative and extreme ones included, an
// entry of each list.
//   cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
//     -DSPRINGSHOT_FUZZ=ON -DSPRINGSHOT_SANITIZE=ON -DSPRINGSHOT_TESTS=OFF -DSPRINGSHOT_BENCH=OFF
//   cmake --build build/fuzz --target springshot_config_fuzz
//   build/fuzz/springshot_config_fuzz -runs=20000 fuzz/corpus/config
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/GroupSelect.h"
#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/core/Json.h"

using namespace ss;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = PimConfig::ParseDynamicData(text, "Fuzz text");
  if (!parsed) return 0;
  if (PimConfig::EmptyGroupList(*parsed)) __builtin_trap();

  const std::string json = ToJson(*parsed);
  auto again = PimConfig::ParseDynamicData(json, "Fuzz round trip");
  if (!again || ToJson(*again) != json) __builtin_trap();

  // Every list under every kind of group, negative and extreme ones included.
  Pim::Config::DynamicData& d = *parsed;
  for (int group : {0, 1, -1, 7, -7, INT_MIN, INT_MAX}) {
    volatile std::int64_t sink = 0;
    using Pim::Config::SelectByGroup;
    sink = sink + SelectByGroup(d.gameplay, group, "gameplay").challengeStartingBalls;
    const void* volatile entry = &SelectByGroup(d.difficulty, group, "difficulty");
    entry = &SelectByGroup(d.combo, group, "combo");
    entry = &SelectByGroup(d.shop, group, "shop");
    (void)entry;
    sink = sink + SelectByGroup(d.rewards, group, "rewards").winRewardGem;
    sink = sink + SelectByGroup(d.advertises, group, "advertises").banner.reward;
    sink = sink + static_cast<std::int64_t>(
                      SelectByGroup(d.notification, group, "notification").items.size());
    sink = sink + SelectByGroup(d.dailyReward, group, "dailyReward").interval;
    sink = sink + SelectByGroup(d.profilePreset, group, "profilePreset").gems;
  }
  // Selection never adds a stand-in to a record that was accepted.
  if (ToJson(d) != json) __builtin_trap();
  return 0;
}

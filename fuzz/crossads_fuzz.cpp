// Reads arbitrary bytes as a downloaded cross-promotion list. Whatever the bytes, reading must
// return a list with at least one video or none, a list must survive its own JSON, the
// enabling filter must keep a sub-list in order, and every cache file name taken from a video
// address must be a plain file name.
//   cmake --build build/fuzz --target springshot_crossads_fuzz
//   build/fuzz/springshot_crossads_fuzz -runs=20000 fuzz/corpus/crossads
#include <cstdint>
#include <string>
#include <string_view>

#include "advertising/PimCrossAds.h"
#include "advertising/PimVideoCache.h"
#include "platform/base/Log.h"
#include "platform/core/Json.h"

using namespace ss;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto list = PimCrossAds::ParseList(text);
  if (!list) return 0;
  if (list->videos.empty()) __builtin_trap();
  const std::string json = ToJson(*list);
  auto again = PimCrossAds::ParseList(json);
  if (!again || ToJson(*again) != json) __builtin_trap();

  const std::string enabling = list->videos.front().id + "8765";
  auto enabled = PimCrossAds::Enabled(list->videos, enabling);
  size_t at = 0;
  for (const auto& video : enabled) {
    while (at < list->videos.size() && !(list->videos[at] == video)) ++at;
    if (at == list->videos.size()) __builtin_trap();
    ++at;
  }
  if (enabled.empty()) __builtin_trap();  // the first video's id is in the enabling text

  for (const auto& video : list->videos) {
    auto name = PimVideoCache::CacheFileName(video.url);
    if (!name) continue;
    if (name->empty() || *name == "." || *name == ".." ||
        name->find_first_of("/\\") != std::string::npos)
      __builtin_trap();
  }
  (void)PimCrossAds::PublisherFrom(list->videos.front().link, list->videos.front().name);
  return 0;
}

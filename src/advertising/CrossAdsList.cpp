// The parts of cross promotion that read outside text: the downloaded list, the enabling
// text, the publisher tag and the cache file names. They use nothing but the engine core, so
// the fuzz target can take them alone.
#include <cctype>

#include "advertising/PimCrossAds.h"
#include "advertising/PimVideoCache.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/core/Json.h"

namespace ss {

std::vector<PimCrossAds::CrossAd> PimCrossAds::Enabled(const std::vector<CrossAd>& videos,
                                                       std::string_view enabling) {
  std::vector<CrossAd> out;
  for (const auto& video : videos)
    if (enabling.find(video.id) != std::string_view::npos) out.push_back(video);
  return out;
}

std::string PimCrossAds::PublisherFrom(std::string_view identifier, std::string_view productName) {
  std::vector<std::string_view> parts;
  for (size_t start = 0; start <= identifier.size();) {
    size_t dot = identifier.find('.', start);
    if (dot == std::string_view::npos) dot = identifier.size();
    if (dot > start) parts.push_back(identifier.substr(start, dot - start));
    start = dot + 1;
  }
  if (parts.size() >= 3) return std::string(parts[2]);
  std::string tag = Lower(productName);
  std::erase(tag, ' ');
  return tag;
}

std::optional<PimCrossAds::CrossAdsList> PimCrossAds::ParseList(std::string_view text) {
  // A "videos" member of another kind is skipped by the reader (with a warning) and leaves
  // the list empty, which is refused like an empty list.
  if (text.size() > kMaxListBytes) {
    Log::Warning("[PimCross] The cross-promotion list is " + std::to_string(text.size()) +
                 " bytes, over the limit of " + std::to_string(kMaxListBytes) + "; refused");
    return std::nullopt;
  }
  CrossAdsList list;
  if (!FromJson(text, list, "Cross-promotion list") || list.videos.empty()) return std::nullopt;
  if (list.videos.size() > kMaxVideos) {
    Log::Warning("[PimCross] The cross-promotion list holds " + std::to_string(list.videos.size()) +
                 " videos, over the limit of " + std::to_string(kMaxVideos) + "; refused");
    return std::nullopt;
  }
  return list;
}

std::optional<std::string> PimVideoCache::CacheFileName(const std::string& url) {
  std::string_view path(url);
  path = path.substr(0, path.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  bool plain = !name.empty() && name != "." && name != "..";
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) plain = false;
  if (!plain) {
    Log::Warning("[PimCross] No cache file for " + url + ": its name is not a plain file name");
    return std::nullopt;
  }
  return std::string(name);
}

}  // namespace ss

#include "advertising/PimCrossAds.h"

#include <cctype>

#include "config/PimConfig.h"
#include "platform/core/App.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "services/Http.h"

namespace ss {

void PimCrossAds::OnInitialize() {
  data = LoadData(data);
  publisher_ = PublisherFrom(App::identifier(), App::productName());
  Http::DownloadText(
      PimConfig::ServerUrls().CrossAdsUrl(),
      [](std::optional<std::string> text) { OnListDownloaded(text); }, 0, 1);
}

std::vector<PimCrossAds::CrossAd> PimCrossAds::GetList() {
  const auto& videos = Instance().data.videos;
  if (videos.empty()) {
    Log::Warning("[PimCross] No cross ad video available to play!");
    return {};
  }
  return Enabled(videos, PimConfig::AdPlaces().crossAds);
}

std::vector<PimCrossAds::CrossAd> PimCrossAds::Enabled(const std::vector<CrossAd>& videos,
                                                       std::string_view enabling) {
  std::vector<CrossAd> out;
  for (const auto& video : videos)
    if (enabling.find(video.id) != std::string_view::npos) out.push_back(video);
  return out;
}

const std::string& PimCrossAds::Publisher() {
  return Instance().publisher_;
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
  std::string tag;
  for (char c : productName)
    if (c != ' ') tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tag;
}

std::optional<PimCrossAds::CrossAdsList> PimCrossAds::ParseList(std::string_view text) {
  nlohmann::json value;
  if (!json_io::Parse(text, value, "Cross-promotion list")) return std::nullopt;
  if (!value.is_object() || !value.contains("videos") || !value["videos"].is_array())
    return std::nullopt;
  CrossAdsList list;
  if (!FromJson(value, list, "Cross-promotion list") || list.videos.empty()) return std::nullopt;
  return list;
}

void PimCrossAds::OnListDownloaded(const std::optional<std::string>& text) {
  if (!text || text->empty()) return;
  auto list = ParseList(*text);
  if (!list) return;
  PimCrossAds& self = Instance();
  self.data = std::move(*list);
  SaveData(self.data);
}

}  // namespace ss

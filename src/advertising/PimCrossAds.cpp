/*
 * Loads the stored promotion list first, so there is something to play while the download runs;
 * the download's answer then passes through ParseList before it may touch the shared instance.
 */
#include "advertising/PimCrossAds.h"

#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "services/Http.h"
#include "storage/StaticConfigRead.h"

namespace ss {

void PimCrossAds::OnInitialize() {
  data = LoadData(data);
  publisher_ = PublisherFrom(App::identifier(), App::productName());
  Http::DownloadText(
      PimConfig::ServerUrls().CrossAdsUrl(),
      [](std::optional<std::string> text) { OnListDownloaded(text); }, kListTimeoutSeconds, 1);
}

std::vector<PimCrossAds::CrossAd> PimCrossAds::GetList() {
  const auto& videos = Instance().data.videos;
  if (videos.empty()) {
    Log::Warning("[PimCross] No cross ad video available to play!");
    return {};
  }
  // Filtered on each call, so a replaced list or enabling text takes effect at the next call.
  return Enabled(videos, PimConfig::AdPlaces().crossAds);
}

const std::string& PimCrossAds::Publisher() {
  return Instance().publisher_;
}

void PimCrossAds::OnListDownloaded(const std::optional<std::string>& text) {
  if (!text || text->empty()) return;
  auto list = ParseList(*text);
  if (!list) return;
  PimCrossAds& self = Instance();
  self.data = std::move(*list);
  // Saves the member, since the move has just emptied the local list.
  SaveData(self.data);
}

SS_STATIC_CONFIG(PimCrossAds);

}  // namespace ss

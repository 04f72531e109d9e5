#include "screens/UiPimVideo.h"
#include "platform/core/FieldIO.h"

#include <cctype>
#include <cmath>

#include "advertising/PimAd.h"
#include "advertising/PimVideoCache.h"
#include "analytics/PimAnalytics.h"
#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "profile/Profile.h"

namespace ss {

SS_COMPONENT(UiPimVideo);

bool UiPimVideo::ShouldShow(int level, int minLevel, int interval) {
  if (interval < 1) return false;
  return level > minLevel && level % interval == 0;
}

size_t UiPimVideo::Pick(int index, size_t count) {
  if (count == 0) return 0;
  const long long n = static_cast<long long>(count);
  return static_cast<size_t>(((static_cast<long long>(index) % n) + n) % n);
}

std::string UiPimVideo::Compact(const std::string& name) {
  std::string out = Lower(name);
  std::erase(out, ' ');
  return out;
}

void UiPimVideo::SetPanel(bool shown) {
  if (targetObject) targetObject->SetActive(shown);
}

void UiPimVideo::Start() {
  SetPanel(false);
  if (!videoPlayer) {
    Log::Error("[PimCross] UiPimVideo on " + gameObject().name() + " has no video player");
    return;
  }
  videoPlayer->isLooping = false;
  // The player may sit on another object and outlive this view.
  Ref<UiPimVideo> self(this);
  videoPlayer->loopPointReached.AddListener([self] {
    if (self) self->PlayVideo();
  });
  videoPlayer->prepareCompleted.AddListener([self] {
    if (self) self->OnPrepared();
  });
  videoPlayer->errorReceived.AddListener([self](const std::string& reason) {
    if (self) self->OnVideoError(reason);
  });

  const auto& places = PimConfig::AdPlaces();
  if (!ShouldShow(Profile::Level(), places.crossAdsMinLevel, places.crossAdsInterval)) return;
  showing_ = true;
  PlayVideo();
  PimAd::Banner::Hide();
}

void UiPimVideo::Update() {
  if (!progressText) return;
  const std::string& url = PimVideoCache::downloading();
  progressText->text =
      !showing_ || url.empty()
          ? std::string()
          : "Downloading " +
                std::to_string(static_cast<int>(std::floor(PimVideoCache::progress() * 100))) + "%";
}

void UiPimVideo::PlayVideo() {
  SetPanel(false);
  std::vector<PimCrossAds::CrossAd> list = PimCrossAds::GetList();
  if (list.empty()) {
    DelayCall(kRetryEmptySeconds, [this] { PlayVideo(); });
    return;
  }
  const int i = PlayerPrefs::GetInt(kIndexKey, 0);
  PlayerPrefs::SetInt(kIndexKey, i + 1);
  currentCross = list[Pick(i, list.size())];
  auto path = PimVideoCache::GetFileFromCache(currentCross.url);
  if (!path) {
    DelayCall(kRetryUncachedSeconds, [this] { PlayVideo(); });
    return;
  }
  if (targetText) targetText->text = currentCross.name;
  metrixData["source"] = Compact(App::productName());
  metrixData["target"] = Compact(currentCross.name);
  if (targetButton) {
    targetButton->onClick.RemoveAllListeners();
    // The tap handler keeps its own copy of the video, so it needs nothing of this view.
    targetButton->onClick.AddListener([cross = currentCross, data = metrixData] {
      PimAnalytics::Ad::Cross::Clicked(cross.name);
      PimAnalytics::Metrix::NewEvent(PimConfig::Metrix().adCrossClick, data);
      PimAnalytics::Metrix::NewEvent(PimConfig::Metrix().adCrossClickUnique, data);
      App::OpenURL(cross.link + PimCrossAds::Publisher());
    });
  }
  // Stopped first, so the same video played again (a one-video list) is prepared afresh and
  // shows its panel again, instead of resuming at its end.
  videoPlayer->Stop();
  videoPlayer->url = *path;
  Log::Info("[PimCross] Loading cross video from " + currentCross.url + " via " + *path);
  // Preparing a local file finishes within Play: the prepared handler runs from here.
  videoPlayer->Play();
}

void UiPimVideo::OnPrepared() {
  Log::Info("[PimCross] Cross Video Prepare Completed " + currentCross.name);
  SetPanel(true);
  if (targetMaterial) targetMaterial->texture = videoPlayer->texture();
  PimAnalytics::Ad::Cross::Show(currentCross.name);
  PimAnalytics::Metrix::NewEvent(PimConfig::Metrix().adCrossShow, metrixData);
  PimAnalytics::Metrix::NewEvent(PimConfig::Metrix().adCrossShowUnique, metrixData);
}

void UiPimVideo::OnVideoError(const std::string& reason) {
  SetPanel(false);
  if (Result<void> videos = VideoDecoder::Available(); !videos) {
    // No video plays on this machine: the file may well be sound, so it stays in the cache,
    // and nothing is tried again in this run.
    Log::Warning("[PimCross] Cross videos are off: " + videos.error());
    return;
  }
  Log::Warning("[PimCross] Cross video " + currentCross.name + " does not play (" + reason +
               "); removed from the cache");
  PimVideoCache::SetAsideUndecodable(currentCross.url);
  DelayCall(kRetryUncachedSeconds, [this] { PlayVideo(); });
}

}  // namespace ss

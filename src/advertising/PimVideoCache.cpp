#include "advertising/PimVideoCache.h"
#include "platform/core/FieldIO.h"

#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "advertising/PimCrossAds.h"
#include "config/PimConfig.h"
#include "platform/core/App.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/WebRequest.h"

namespace ss {

SS_COMPONENT(PimVideoCache);

namespace {

// Videos live in a folder of their own, so a video's name can never replace a file of the
// game's own data (the preferences, the profile).
constexpr const char* kFolder = "CrossVideos";

struct CacheState {
  Ref<PimVideoCache> instance;
  std::string downloading;
  float progress = 0;
};

CacheState& CurrentCacheState() {
  return Runtime::Get().State<CacheState>();
}

}  // namespace

Ref<PimVideoCache> PimVideoCache::OnRuntimeInitialized() {
  CacheState& state = CurrentCacheState();
  if (state.instance) return state.instance;
  Ref<GameObject> object = GameObject::Create(kObjectName);
  object->DontDestroyOnLoad();
  state.instance = object->AddComponent<PimVideoCache>();
  return state.instance;
}

Ref<PimVideoCache> PimVideoCache::instance() {
  return CurrentCacheState().instance;
}

std::optional<std::string> PimVideoCache::CachePath(const std::string& url) {
  auto name = CacheFileName(url);
  if (!name) return std::nullopt;
  return (std::filesystem::path(App::persistentDataPath()) / kFolder / *name).string();
}

std::optional<std::string> PimVideoCache::GetFileFromCache(const std::string& url) {
  auto path = CachePath(url);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

void PimVideoCache::Remove(const std::string& url) {
  auto path = CachePath(url);
  std::error_code ec;
  if (path && std::filesystem::remove(*path, ec)) Log::Info("[PimCross] Removed " + *path);
}

void PimVideoCache::DownloadOrCache(const std::string& url, Completed onCompleted) {
  Ref<PimVideoCache> self = OnRuntimeInitialized();
  self->StartRoutine(self->Download(url, std::move(onCompleted)));
}

const std::string& PimVideoCache::downloading() {
  return CurrentCacheState().downloading;
}

float PimVideoCache::progress() {
  return CurrentCacheState().progress;
}

void PimVideoCache::Start() {
  StartRoutine(CachingLoop());
}

bool PimVideoCache::AllCached() {
  const std::vector<PimCrossAds::CrossAd>& videos = PimCrossAds::Instance().data.videos;
  if (videos.empty()) {
    known_.clear();
    PimCrossAds::GetList();  // warns that there is nothing to play
    return true;
  }
  // The enabled videos in list order (as GetList gives them), compared with the last check's.
  const std::string_view enabling = PimConfig::AdPlaces().crossAds;
  const std::string& folder = App::persistentDataPath();
  bool same = folder == knownFolder_;
  size_t count = 0;
  for (const auto& video : videos) {
    if (enabling.find(video.id) == std::string_view::npos) continue;
    if (same && (count >= known_.size() || known_[count].url != video.url)) same = false;
    ++count;
  }
  if (!same || count != known_.size()) {
    known_.clear();
    for (const auto& video : PimCrossAds::GetList()) {
      Known k{video.url, std::nullopt};
      if (auto path = CachePath(video.url)) k.file = std::filesystem::path(*path);
      known_.push_back(std::move(k));
    }
    knownFolder_ = folder;
  }
  bool allCached = true;
  for (const Known& video : known_) {
    // An address without a usable file name can never be cached; it does not hold the loop
    // back.
    std::error_code ec;
    if (video.url.empty() || !video.file || std::filesystem::is_regular_file(*video.file, ec))
      continue;
    allCached = false;
  }
  return allCached;
}

Routine PimVideoCache::CachingLoop() {
  for (;;) {
    if (AllCached()) {
      co_await WaitRealSeconds{kRecheckSeconds};
      continue;
    }
    const std::string url = known_[static_cast<size_t>(index) % known_.size()].url;
    ++index;
    auto failed = std::make_shared<bool>(false);
    // A named handler: a temporary with a destructor inside a co_await is not safe here.
    Completed onCompleted = [failed](std::optional<std::string> path) { *failed = !path; };
    co_await Download(url, onCompleted);
    // A server that answers at once with an error (or a run that may not reach it) would
    // otherwise be asked again every frame.
    if (*failed)
      co_await WaitRealSeconds{kRetrySeconds};
    else
      co_await NextFrame{};
  }
}

Routine PimVideoCache::Download(std::string url, Completed onCompleted) {
  auto complete = [&](std::optional<std::string> path) {
    if (onCompleted) onCompleted(std::move(path));
  };
  std::optional<std::string> path = CachePath(url);
  if (!path) {
    complete(std::nullopt);
    co_return;
  }
  // Already cached (the path is made once, not again for the look).
  if (std::error_code ec; std::filesystem::is_regular_file(*path, ec)) {
    complete(path);
    co_return;
  }
  Log::Info("[PimCross] Downloading from " + url);
  WebRequest request(url);
  request.SetRequestHeader("Accept", "*/*");
  request.Send();
  CacheState& state = CurrentCacheState();
  state.downloading = url;
  state.progress = 0;
  while (!request.isDone()) {
    state.progress = request.downloadProgress();
    co_await NextFrame{};
  }
  state.downloading.clear();
  state.progress = 0;
  const long code = request.responseCode();
  Log::Info("[PimCross] Downloaded code:" + std::to_string(code) + " from " + url);
  if (code != 200 || request.result() != WebRequest::Result::Success) {
    complete(std::nullopt);
    co_return;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
  std::string error;
  auto bytes = request.data();
  if (!atomic_file::Write(*path, std::span<const std::uint8_t>(bytes.data(), bytes.size()),
                          error)) {
    Log::Error("[PimCross] Can't save " + *path + ": " + error);
    complete(std::nullopt);
    co_return;
  }
  complete(path);
}

}  // namespace ss

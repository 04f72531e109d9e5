#include "advertising/PimVideoCache.h"
#include "platform/core/FieldIO.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <system_error>

#include "advertising/PimCrossAds.h"
#include "config/PimConfig.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/WebRequest.h"
#include "storage/PlayerPrefsEx.h"

namespace ss {

SS_COMPONENT(PimVideoCache);

namespace {

// Videos live in a folder of their own, so a video's name can never replace a file of the
// game's own data (the preferences, the profile).
constexpr const char* kFolder = "CrossVideos";

// An address whose video did not decode: how often in this run, and until when it waits.
struct Backoff {
  int failures = 0;
  double until = 0;  // real seconds since the start
};

struct CacheState {
  Ref<PimVideoCache> instance;
  std::string downloading;
  float progress = 0;
  std::set<std::string> refused;  // bodies over the limit, not asked for again in this run
  std::map<std::string, Backoff> backoff;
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
  // The video folder is the cache's own: cleared game data takes it along.
  PlayerPrefsEx::onDataCleared().AddListener([] {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(App::persistentDataPath()) / kFolder, ec);
  });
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

void PimVideoCache::SetAsideUndecodable(const std::string& url) {
  Remove(url);
  Backoff& b = CurrentCacheState().backoff[url];
  ++b.failures;
  const double wait =
      std::min(kMaxBackoffSeconds, kUndecodableBackoffSeconds * std::pow(2.0, b.failures - 1));
  b.until = Time::unscaledTime() + wait;
  Log::Warning("[PimCross] " + url + " did not decode " + std::to_string(b.failures) +
               (b.failures == 1 ? " time" : " times") + "; not downloaded again for " +
               std::to_string(static_cast<int>(wait)) + " s");
}

bool PimVideoCache::Due(const std::string& url) {
  const CacheState& state = CurrentCacheState();
  if (state.refused.contains(url)) return false;
  auto it = state.backoff.find(url);
  return it == state.backoff.end() || Time::unscaledTime() >= it->second.until;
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
    if (video.url.empty() || !video.file || std::filesystem::is_regular_file(*video.file, ec) ||
        !Due(video.url))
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
    // The next video in the rotation that may be fetched now (AllCached found one).
    std::string url = known_[static_cast<size_t>(index) % known_.size()].url;
    ++index;
    for (size_t tries = 1; tries < known_.size() && !Due(url); ++tries, ++index)
      url = known_[static_cast<size_t>(index) % known_.size()].url;
    auto failed = std::make_shared<bool>(false);
    // A named handler: a temporary with a destructor inside a co_await is not safe here.
    Completed onCompleted = [failed](std::optional<std::string> path) { *failed = !path; };
    co_await Download(url, onCompleted);
    // A server that answers at once with an error (or a run that may not reach it) would
    // otherwise be asked again every frame.
    // One await for both (no wait is the next frame): clang 14, the browser build's, crashes
    // splitting a coroutine that chooses between two awaits when exceptions are on.
    co_await WaitRealSeconds{*failed ? kRetrySeconds : 0.0f};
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
  if (!Due(url)) {
    complete(std::nullopt);
    co_return;
  }
  Log::Info("[PimCross] Downloading from " + url);
  WebRequest request(url);
  request.SetRequestHeader("Accept", "*/*");
  request.SetTimeout(kDownloadTimeoutSeconds);
  request.SetMaxBodyBytes(kMaxVideoBytes);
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
  if (request.result() == WebRequest::Result::DataProcessingError) {
    state.refused.insert(url);
    Log::Warning("[PimCross] " + url + " is refused: " + request.error() +
                 "; not downloaded again in this run");
  } else if (request.result() == WebRequest::Result::ConnectionError) {
    Log::Warning("[PimCross] Download of " + url + " failed: " + request.error());
  }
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

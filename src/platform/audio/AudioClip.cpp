#include "platform/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"

namespace ss {

namespace {

constexpr int kFallbackFrequency = 22050;
constexpr int kFallbackFrames = kFallbackFrequency / 10;
// Long enough for any game sound, short enough that a damaged header cannot make us allocate
// gigabytes.
constexpr sf_count_t kMaxFrames = 48000LL * 60 * 10;

struct ClipCache {
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
};

ClipCache& Cache() {
  return Runtime::Get().State<ClipCache>();
}

// Clips decoded from files, shared by every Runtime of the process: a game made afresh for
// each autoplayed run decodes its sounds once. A clip is reused only while its file holds the
// same bytes, so one written anew is decoded anew.
class DecodedFiles {
 public:
  static DecodedFiles& Get() {
    static DecodedFiles files;
    return files;
  }
  std::shared_ptr<const AudioClip> Decode(const std::string& file, const std::string& name,
                                          std::string& error) {
    auto read = files::ReadFile(file);
    if (!read) return AudioClip::Decode(file, name, error);
    std::string bytes = std::move(*read);
    const Key key{file, name};
    {
      std::lock_guard lock(mutex_);
      if (auto it = clips_.find(key); it != clips_.end() && it->second.bytes == bytes)
        return it->second.clip;
    }
    auto clip = AudioClip::Decode(file, name, error);
    std::lock_guard lock(mutex_);
    if (!clip)
      clips_.erase(key);
    else if (clips_.size() < kMaxClips || clips_.count(key))
      clips_[key] = {std::move(bytes), clip};
    return clip;
  }

 private:
  // More than the game's sounds; a process that reads many more files keeps decoding them.
  static constexpr size_t kMaxClips = 512;
  using Key = std::pair<std::string, std::string>;
  struct Decoded {
    std::string bytes;
    std::shared_ptr<const AudioClip> clip;
  };
  std::mutex mutex_;
  std::map<Key, Decoded> clips_;
};

std::string CacheKey(const std::string& path) {
  auto key = Resources::Normalize(path);
  return key ? *key : path;
}

std::string FindFile(const std::string& key) {
  if (std::filesystem::path(key).has_extension()) return Resources::ResolveFile(key);
  for (const char* ext : {".ogg", ".wav", ".flac"})
    if (auto file = Resources::ResolveFile(key + ext); !file.empty()) return file;
  return {};
}

std::shared_ptr<const AudioClip> Silent(const std::string& name) {
  return std::make_shared<AudioClip>(name, std::vector<int16_t>(kFallbackFrames, 0), 1,
                                     kFallbackFrequency, false);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency,
                     bool loaded)
    : name_(std::move(name)),
      data_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      loaded_(loaded) {
  data_.resize(data_.size() - data_.size() % channels_);
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples,
                                                   int channels, int frequency) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

void AudioClip::Add(const std::string& path, std::shared_ptr<const AudioClip> clip) {
  Cache().clips[CacheKey(path)] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioClip::Decode(const std::string& file, const std::string& name,
                                                   std::string& error) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  std::shared_ptr<const AudioClip> clip;
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
    error = "no sound in it";
  } else if (info.frames > kMaxFrames || info.channels > 8) {
    error = "too long or too many channels";
  } else {
    std::vector<int16_t> raw(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(sf, raw.data(), info.frames);
    if (got <= 0) {
      error = std::string("could not be decoded: ") + sf_strerror(sf);
    } else {
      raw.resize(static_cast<size_t>(got) * info.channels);
      int channels = info.channels;
      if (channels > 2) {
        // Players take mono or stereo; surround files are folded down to mono.
        std::vector<int16_t> mono(static_cast<size_t>(got));
        for (sf_count_t f = 0; f < got; ++f) {
          int sum = 0;
          for (int c = 0; c < channels; ++c) sum += raw[f * channels + c];
          mono[f] = static_cast<int16_t>(sum / channels);
        }
        raw = std::move(mono);
        channels = 1;
      }
      clip = std::make_shared<AudioClip>(name, std::move(raw), channels, info.samplerate);
    }
  }
  sf_close(sf);
  return clip;
}

void AudioClip::Preload(const std::string& path) {
  if (path.empty()) return;
  ClipCache& cache = Cache();
  if (cache.clips.count(path)) return;
  if (!Resources::Normalize(path)) return;
  std::string key = CacheKey(path);
  if (cache.clips.count(key)) return;
  std::string file = FindFile(key);
  if (file.empty()) return;
  std::string error;
  if (auto clip = DecodedFiles::Get().Decode(file, key, error)) cache.clips.emplace(key, clip);
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  ClipCache& cache = Cache();
  // Most calls name a clip the way it was named before: found without making its key (a
  // stored key is already in normal form, so finding the path as it is finds the same clip).
  if (auto it = cache.clips.find(path); it != cache.clips.end()) return it->second;
  std::string key = CacheKey(path);
  if (auto it = cache.clips.find(key); it != cache.clips.end()) return it->second;

  std::shared_ptr<const AudioClip> clip;
  std::string file = Resources::Normalize(path) ? FindFile(key) : std::string();
  if (file.empty()) {
    Log::Error("Audio clip not found: " + path);
  } else {
    std::string error;
    clip = DecodedFiles::Get().Decode(file, key, error);
    if (!clip) Log::Error("Audio clip could not be loaded: " + path + " (" + error + ")");
  }
  if (!clip) clip = Silent(key);
  cache.clips.emplace(key, clip);
  return clip;
}

}  // namespace ss

// A sound decoded into memory: 16-bit samples, interleaved when stereo.
//
// Clips come from the packaged resources by path, with or without the extension
// ("Sounds/Effects/Jump" finds Sounds/Effects/Jump.ogg or .wav), found once per Runtime and
// shared; a file is decoded once per process (again when it changes). A file that is missing or
// cannot be decoded is logged once and stands in as a short silent clip (loaded() is false), so the
// caller's sound simply makes no noise. Tests and tools make clips from samples with Create and may
// put them under a path with Add.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ss {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency,
            bool loaded = true);

  // The clip at a resource path, shared; none for an empty path (an absent clip).
  static std::shared_ptr<const AudioClip> Load(const std::string& path);
  // Loads the clip at path ahead of its first Load, quietly: a file that is missing or cannot
  // be decoded is left for Load to report, as it would have without this call.
  static void Preload(const std::string& path);
  // Decodes a file (WAV, Ogg Vorbis, FLAC); none, with the reason in `error`, when it cannot.
  static std::shared_ptr<const AudioClip> Decode(const std::string& file, const std::string& name,
                                                 std::string& error);
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<int16_t> samples,
                                                 int channels, int frequency);
  // Makes Load(path) give this clip, in place of any file there.
  static void Add(const std::string& path, std::shared_ptr<const AudioClip> clip);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int samples() const { return static_cast<int>(data_.size()) / channels_; }
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  const std::vector<int16_t>& data() const { return data_; }
  // False for the silent stand-in of a file that could not be loaded.
  bool loaded() const { return loaded_; }

 private:
  std::string name_;
  std::vector<int16_t> data_;
  int channels_;
  int frequency_;
  bool loaded_;
};

}  // namespace ss

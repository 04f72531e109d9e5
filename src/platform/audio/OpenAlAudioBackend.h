// OpenAL Soft. A playback device when one opens; otherwise its loopback device, which mixes
// only when asked (here once per frame, in step with the game's clock) and so needs no sound
// card. OpenAL's headers stay in the .cpp.
#pragma once

#include "platform/audio/AudioBackend.h"

namespace ss {

class OpenAlAudioBackend : public AudioBackend {
 public:
  // The playback device of that name, the default for an empty one; none when it does not
  // open. Headless runs ask OpenAL Soft for its null output (ALSOFT_DRIVERS=null) unless the
  // environment already chooses: a machine without a sound card then still opens a device.
  // OpenAL reads that setting once per process, on its first use.
  static std::unique_ptr<OpenAlAudioBackend> OpenDevice(const std::string& device, bool headless);
  static std::unique_ptr<OpenAlAudioBackend> OpenLoopback();

  ~OpenAlAudioBackend() override;

  std::string name() const override;
  Voice Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
  void Update(Voice voice, const VoiceSettings& settings) override;
  void Stop(Voice voice) override;
  bool IsPlaying(Voice voice) const override;
  float Time(Voice voice) const override;
  void Advance(float seconds) override;

  bool loopback() const;
  // Loopback only: the loudest output sample of the last frame's mix, 0..1.
  float lastPeak() const;

  struct Impl;
  explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss

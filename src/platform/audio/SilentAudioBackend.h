// A backend without sound for runs nobody listens to (autoplay, the balancing report). Voices
// start, advance with the frame's real time times their pitch and end as they would out loud,
// like the recorder's, but only counts are kept (starts per clip, in total), so a run of hours
// holds no more than its few live voices.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace ss {

class SilentAudioBackend : public AudioBackend {
 public:
  std::string name() const override { return "silent"; }
  Voice Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
  void Update(Voice voice, const VoiceSettings& settings) override;
  void Stop(Voice voice) override;
  bool IsPlaying(Voice voice) const override;
  float Time(Voice voice) const override;
  void Advance(float seconds) override;

  // Clips started, in total and by clip name.
  int started() const { return started_; }
  int started(const std::string& clip) const;
  // The name of the clip started last; empty before the first.
  const std::string& lastClip() const { return lastClip_; }
  // Voices not stopped yet (those that have played to their end included).
  int live() const { return static_cast<int>(live_.size()); }

 private:
  struct Live {
    Voice voice;
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    float time = 0;
    bool playing = true;
  };
  const Live* Find(Voice voice) const;
  Live* Find(Voice voice) {
    return const_cast<Live*>(static_cast<const SilentAudioBackend*>(this)->Find(voice));
  }

  std::vector<Live> live_;  // few at a time: a linear search beats a tree
  std::map<std::string, int, std::less<>> startedByClip_;
  std::string lastClip_;
  int started_ = 0;
  Voice next_ = 1;
};

}  // namespace ss

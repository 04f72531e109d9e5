// A backend without sound that keeps a record of what was played, for tests and for machines
// where OpenAL opens no device at all. Voices advance with the frame's real time times their
// pitch, so a clip ends when it would have ended out loud.
#pragma once

#include <map>
#include <optional>

#include "platform/audio/AudioBackend.h"

namespace ss {

class RecordingAudioBackend : public AudioBackend {
 public:
  struct Played {
    Voice voice = 0;
    std::string clip;        // the clip's name (its resource path)
    VoiceSettings settings;  // as it started
  };
  struct VoiceState {
    std::string clip;
    VoiceSettings settings;  // as it is now
    float time = 0;
    bool playing = true;
  };

  std::string name() const override { return "recording"; }
  Voice Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
  void Update(Voice voice, const VoiceSettings& settings) override;
  void Stop(Voice voice) override;
  bool IsPlaying(Voice voice) const override;
  float Time(Voice voice) const override;
  void Advance(float seconds) override;

  // Every start, in order.
  const std::vector<Played>& played() const { return played_; }
  // A voice that has not been stopped; none once it has.
  std::optional<VoiceState> voice(Voice voice) const;
  // The voices not stopped yet, in the order they started.
  std::vector<VoiceState> voices() const;
  int stopped() const { return stopped_; }

 private:
  struct Live {
    VoiceState state;
    std::shared_ptr<const AudioClip> clip;
  };
  std::vector<Played> played_;
  std::map<Voice, Live> live_;
  Voice next_ = 1;
  int stopped_ = 0;
};

}  // namespace ss

// The narrow interface between audio sources and whatever makes the sound.
//
// A voice is one clip playing once or in a loop at a final gain and pitch; sources and the
// listener volume are worked out above this line, so a backend only mixes. Backends:
//   OpenAlAudioBackend      OpenAL Soft: the default device, else its loopback device
//   RecordingAudioBackend   no sound; records what was played, for tests and as the last resort
//   SilentAudioBackend      no sound; counts what was played, for runs nobody listens to
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ss {

class AudioClip;

struct VoiceSettings {
  float gain = 1;   // 0..1, everything included
  float pitch = 1;  // playback speed factor
  bool loop = false;
  friend bool operator==(const VoiceSettings&, const VoiceSettings&) = default;
};

class AudioBackend {
 public:
  using Voice = uint32_t;  // 0 is no voice

  virtual ~AudioBackend() = default;
  virtual std::string name() const = 0;

  // Starts the clip; 0 when no voice could be had.
  virtual Voice Start(const std::shared_ptr<const AudioClip>& clip,
                      const VoiceSettings& settings) = 0;
  virtual void Update(Voice voice, const VoiceSettings& settings) = 0;
  // Stops the voice and forgets it.
  virtual void Stop(Voice voice) = 0;
  // False once a voice that does not loop has played to its end.
  virtual bool IsPlaying(Voice voice) const = 0;
  // The playing position in seconds of the clip.
  virtual float Time(Voice voice) const = 0;
  // One frame of real time has passed.
  virtual void Advance(float seconds) = 0;
};

// Moves a voice without sound on by `seconds` of real time at its pitch: the position in the
// clip of `length` seconds wraps for a loop; false once a voice that does not loop has ended
// (its position is then 0).
bool AdvanceVoice(float& time, float length, const VoiceSettings& settings, float seconds);

// One way to make a backend; null when it cannot be had on this machine.
struct AudioBackendOpener {
  std::string name;
  std::function<std::unique_ptr<AudioBackend>()> open;
};

// The first backend that opens, in order; the recorder when none does. Each failure is logged.
std::unique_ptr<AudioBackend> OpenAudioBackend(const std::vector<AudioBackendOpener>& openers);

// OpenAL Soft's default device (its null output when headless), then its loopback device.
std::vector<AudioBackendOpener> DefaultAudioBackends(bool headless);

}  // namespace ss

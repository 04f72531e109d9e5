#include "platform/audio/AudioBackend.h"

#include <cmath>

#include "platform/audio/OpenAlAudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Log.h"

namespace ss {

bool AdvanceVoice(float& time, float length, const VoiceSettings& settings, float seconds) {
  time += seconds * std::fabs(settings.pitch);
  if (time < length) return true;
  if (settings.loop && length > 0) {
    time = std::fmod(time, length);
    return true;
  }
  time = 0;
  return false;
}

std::unique_ptr<AudioBackend> OpenAudioBackend(const std::vector<AudioBackendOpener>& openers) {
  for (const auto& opener : openers) {
    std::unique_ptr<AudioBackend> backend = opener.open ? opener.open() : nullptr;
    if (backend) {
      Log::Info("Audio output: " + backend->name());
      return backend;
    }
    Log::Warning("Audio output could not be opened: " + opener.name);
  }
  Log::Warning("No audio output opens; sounds are recorded, not heard");
  return std::make_unique<RecordingAudioBackend>();
}

std::vector<AudioBackendOpener> DefaultAudioBackends(bool headless) {
  return {
      {"OpenAL default device",
       [headless] {
         return std::unique_ptr<AudioBackend>(OpenAlAudioBackend::OpenDevice("", headless));
       }},
      {"OpenAL loopback device",
       [] { return std::unique_ptr<AudioBackend>(OpenAlAudioBackend::OpenLoopback()); }},
  };
}

}  // namespace ss

#include "platform/audio/AudioBackend.h"

#include <cmath>

#include "platform/audio/OpenAlAudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/base/Log.h"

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
  AudioBackendOpener device{
      "OpenAL default device", [headless] {
        return std::unique_ptr<AudioBackend>(OpenAlAudioBackend::OpenDevice("", headless));
      }};
  AudioBackendOpener loopback{
      "OpenAL loopback device",
      [] { return std::unique_ptr<AudioBackend>(OpenAlAudioBackend::OpenLoopback()); }};
  // Without a window the game's clock is not the wall clock (autoplay and tests run frames as
  // fast as they can), so sounds are mixed frame by frame on the game's clock: a device playing
  // in real time would hold each sound for a hundred frames' worth of play and pile them up.
  if (headless) return {loopback, device};
  return {device, loopback};
}

}  // namespace ss

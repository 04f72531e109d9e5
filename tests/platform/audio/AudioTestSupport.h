// Audio tests run on the recording backend: what was played, at which gain and pitch, and
// voices that advance with the manual clock.
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"

namespace ss::test {

// A mono sine of `seconds` at 8000 frames a second.
inline std::shared_ptr<const AudioClip> ToneClip(const std::string& name, float seconds) {
  constexpr int kRate = 8000;
  std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(0.3 * static_cast<double>(i)));
  return AudioClip::Create(name, std::move(samples), 1, kRate);
}

class AudioTest : public RuntimeTest {
 protected:
  void SetUp() override { UseRecorder(); }
  // Puts a fresh recorder into the current Runtime (after a restart, too).
  void UseRecorder() {
    runtime();
    recorder_ = &AudioSystem::Use(std::make_unique<RecordingAudioBackend>());
  }
  RecordingAudioBackend& recorder() { return *recorder_; }

  // The voice of the clip that started last and has not been stopped.
  std::optional<RecordingAudioBackend::VoiceState> LiveVoice(const std::string& clip) {
    auto voices = recorder().voices();
    for (auto it = voices.rbegin(); it != voices.rend(); ++it)
      if (it->clip == clip) return *it;
    return std::nullopt;
  }

 private:
  RecordingAudioBackend* recorder_ = nullptr;
};

}  // namespace ss::test

/*
 * Keeps two records of a start: a lasting entry with the settings as they were, and a live voice
 * whose settings and time later calls change. Those calls find the voice by its number; an unknown
 * one is ignored or answered with false, zero or nothing. A voice that has played to its end stays
 * live until Stop erases it.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace ss {

AudioBackend::Voice RecordingAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                                 const VoiceSettings& settings) {
  if (!clip) return 0;
  Voice v = next_++;
  played_.push_back({v, clip->name(), settings});
  live_[v] = Live{{clip->name(), settings, 0, true}, clip};
  return v;
}

void RecordingAudioBackend::Update(Voice voice, const VoiceSettings& settings) {
  if (auto it = live_.find(voice); it != live_.end()) it->second.state.settings = settings;
}

void RecordingAudioBackend::Stop(Voice voice) {
  // Counts only a voice that was really erased, so stopping the same one twice counts once.
  if (live_.erase(voice) > 0) ++stopped_;
}

bool RecordingAudioBackend::IsPlaying(Voice voice) const {
  auto it = live_.find(voice);
  return it != live_.end() && it->second.state.playing;
}

float RecordingAudioBackend::Time(Voice voice) const {
  auto it = live_.find(voice);
  return it == live_.end() ? 0.0f : it->second.state.time;
}

void RecordingAudioBackend::Advance(float seconds) {
  for (auto& [id, live] : live_) {
    VoiceState& s = live.state;
    if (s.playing) s.playing = AdvanceVoice(s.time, live.clip->length(), s.settings, seconds);
  }
}

std::optional<RecordingAudioBackend::VoiceState> RecordingAudioBackend::voice(Voice voice) const {
  auto it = live_.find(voice);
  if (it == live_.end()) return std::nullopt;
  return it->second.state;
}

std::vector<RecordingAudioBackend::VoiceState> RecordingAudioBackend::voices() const {
  std::vector<VoiceState> out;
  for (auto& [id, live] : live_) out.push_back(live.state);
  return out;
}

}  // namespace ss

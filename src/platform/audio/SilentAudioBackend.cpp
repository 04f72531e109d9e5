/*
 * Runs voices on the caller's clock and counts starts instead of listing them. Start appends to a
 * small vector, and Advance moves the voices still playing. A voice that has ended stays there, no
 * longer playing, until Stop removes it, so callers have to stop ended voices too or the vector
 * grows.
 */
#include "platform/audio/SilentAudioBackend.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace ss {

AudioBackend::Voice SilentAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                              const VoiceSettings& settings) {
  if (!clip) return 0;
  const Voice v = next_++;
  live_.push_back({v, clip, settings});
  ++started_;
  const std::string& name = clip->name();
  if (auto it = startedByClip_.find(name); it != startedByClip_.end())
    ++it->second;
  else
    startedByClip_.emplace(name, 1);
  lastClip_ = name;
  return v;
}

// The pointer leads into the vector, so it holds only until the next Start or Stop moves the
// elements.
const SilentAudioBackend::Live* SilentAudioBackend::Find(Voice voice) const {
  for (const Live& l : live_)
    if (l.voice == voice) return &l;
  return nullptr;
}

void SilentAudioBackend::Update(Voice voice, const VoiceSettings& settings) {
  if (Live* l = Find(voice)) l->settings = settings;
}

void SilentAudioBackend::Stop(Voice voice) {
  std::erase_if(live_, [voice](const Live& l) { return l.voice == voice; });
}

bool SilentAudioBackend::IsPlaying(Voice voice) const {
  const Live* l = Find(voice);
  return l && l->playing;
}

float SilentAudioBackend::Time(Voice voice) const {
  const Live* l = Find(voice);
  return l ? l->time : 0.0f;
}

void SilentAudioBackend::Advance(float seconds) {
  for (Live& l : live_)
    if (l.playing) l.playing = AdvanceVoice(l.time, l.clip->length(), l.settings, seconds);
}

int SilentAudioBackend::started(const std::string& clip) const {
  auto it = startedByClip_.find(clip);
  return it == startedByClip_.end() ? 0 : it->second;
}

}  // namespace ss

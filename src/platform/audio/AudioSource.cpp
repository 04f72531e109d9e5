/*
 * Turns the source's settings into voices on the audio backend and keeps their ids, so sounds
 * under way can still be changed or stopped. Play and PlayOneShot register the source through
 * Backend and start voices with the gain Settings works out. Setters for volume, pitch, loop and
 * listener volume store the value, then Apply sends it to the voices held. Collect lets go of
 * ended voices, DropVoices of all of them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(AudioSource);

AudioSource::~AudioSource() {
  if (registered_)
    if (AudioSystem* s = AudioSystem::Find()) s->Remove(this);
}

const std::shared_ptr<const AudioClip>& AudioSource::clip() const {
  if (!clip_ && !clipPath_.empty()) clip_ = AudioClip::Load(clipPath_);
  return clip_;
}

// The path follows the clip's name, read before the move empties the pointer. Null clears both, so
// clip() does not load the old path again. A voice already playing goes on with its old clip.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  clipPath_ = clip ? clip->name() : std::string();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  Apply();
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::clamp(pitch, -3.0f, 3.0f);
  Apply();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  Apply();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
  ignoreListenerVolume_ = ignore;
  Apply();
}

AudioBackend* AudioSource::Backend() {
  AudioSystem& system = AudioSystem::Get();
  if (!registered_) {
    system.Add(this);
    registered_ = true;
  }
  return &system.backend();
}

// Muting wins over ignoreListenerVolume_. With volume 0.5, scale 0.8 and listener volume 0.5 the
// gain is 0.2, or 0.4 when the source ignores the listener.
VoiceSettings AudioSource::Settings(float scale, bool loop) const {
  float listener = 1;
  if (AudioSystem* s = AudioSystem::Find()) {
    if (s->muted())
      listener = 0;
    else if (!ignoreListenerVolume_)
      listener = s->listenerVolume();
  }
  return {volume_ * scale * listener, pitch_, loop};
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on " + name() + " is not active and cannot play");
    return;
  }
  AudioBackend* backend = Backend();
  if (main_) backend->Stop(main_);
  // The call to clip() fills clip_ from the path, so it has to come before clip_ is passed on.
  main_ = clip() ? backend->Start(clip_, Settings(1, loop_)) : 0;
}

void AudioSource::Stop() {
  if (!registered_) return;
  DropVoices();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on " + name() + " is not active and cannot play");
    return;
  }
  volumeScale = std::max(volumeScale, 0.0f);
  if (auto voice = Backend()->Start(clip, Settings(volumeScale, false))) {
    // Clearing and erasing keep the capacity, so this reservation happens once, at the first
    // one-shot.
    if (oneShots_.capacity() == 0) oneShots_.reserve(kOneShotRoom);
    oneShots_.push_back({voice, volumeScale});
  }
}

bool AudioSource::isPlaying() const {
  AudioSystem* s = registered_ ? AudioSystem::Find() : nullptr;
  if (!s) return false;
  if (main_ && s->backend().IsPlaying(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& o) { return s->backend().IsPlaying(o.voice); });
}

float AudioSource::time() const {
  AudioSystem* s = registered_ ? AudioSystem::Find() : nullptr;
  return s && main_ ? s->backend().Time(main_) : 0.0f;
}

void AudioSource::Apply() {
  AudioSystem* s = registered_ ? AudioSystem::Find() : nullptr;
  if (!s) return;
  if (main_) s->backend().Update(main_, Settings(1, loop_));
  for (const OneShot& o : oneShots_) s->backend().Update(o.voice, Settings(o.scale, false));
}

// Needs a live audio system, as Find() is used unchecked. Ended voices are still passed to Stop,
// since a backend may hold resources for them until then.
void AudioSource::Collect() {
  AudioBackend& backend = AudioSystem::Find()->backend();
  if (main_ && !backend.IsPlaying(main_)) {
    backend.Stop(main_);
    main_ = 0;
  }
  std::erase_if(oneShots_, [&](const OneShot& o) {
    if (backend.IsPlaying(o.voice)) return false;
    backend.Stop(o.voice);
    return true;
  });
}

void AudioSource::DropVoices() {
  if (AudioSystem* s = registered_ ? AudioSystem::Find() : nullptr) {
    if (main_) s->backend().Stop(main_);
    for (const OneShot& o : oneShots_) s->backend().Stop(o.voice);
  }
  main_ = 0;
  oneShots_.clear();
}

// Only forgets the ids, without calling the backend. With registered_ false the destructor skips
// Remove, and a later Play registers again.
void AudioSource::Detach() {
  main_ = 0;
  oneShots_.clear();
  registered_ = false;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  DropVoices();
}

void AudioSource::OnDestroy() {
  DropVoices();
}

}  // namespace ss

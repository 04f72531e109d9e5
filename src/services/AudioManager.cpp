#include "services/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"

namespace ss {

SS_COMPONENT(AudioManager);

namespace {

struct AudioManagerState {
  Ref<AudioManager> instance;
  Ref<AudioSource> soundSource;
  AudioManager::MusicSource currentSource;
};

AudioManagerState& CurrentAudioManagerState() {
  return Runtime::Get().State<AudioManagerState>();
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

Ref<AudioManager> AudioManager::instance() {
  return CurrentAudioManagerState().instance;
}
Ref<AudioSource> AudioManager::soundSource() {
  return CurrentAudioManagerState().soundSource;
}
const AudioManager::MusicSource& AudioManager::currentSource() {
  return CurrentAudioManagerState().currentSource;
}

int AudioManager::SoundVolume() {
  return PlayerPrefs::GetInt(kSoundVolumeKey, 100);
}

void AudioManager::SetSoundVolume(int value) {
  AudioListener::SetVolume(static_cast<float>(value) * 0.01f);
  PlayerPrefs::SetInt(kSoundVolumeKey, value);
}

int AudioManager::MusicVolume() {
  Ref<AudioManager> self = instance();
  return PlayerPrefs::GetInt(kMusicVolumeKey, self ? self->initialVolume : 100);
}

void AudioManager::SetMusicVolume(int value) {
  MusicSource& current = CurrentAudioManagerState().currentSource;
  if (current.source)
    current.source->SetVolume(current.initVolume * static_cast<float>(value) * 0.005f);
  PlayerPrefs::SetInt(kMusicVolumeKey, value);
}

void AudioManager::PlaySound(const std::shared_ptr<const AudioClip>& clip, float pitch) {
  if (!clip) return;
  Ref<AudioSource> source = soundSource();
  if (!source) return;
  source->PlayOneShot(clip);
  source->SetPitch(pitch);
}

void AudioManager::PlayMusic(int index, float volume, float fadeInTime, float fadeOutTime) {
  if (Ref<AudioManager> self = instance()) self->Play(index, volume, fadeInTime, fadeOutTime);
}

void AudioManager::PlayRandom(int fromIndex, int toIndex, float volume, float fadeInTime,
                              float fadeOutTime) {
  Ref<AudioManager> self = instance();
  if (!self || self->musics.empty()) return;
  int last = static_cast<int>(self->musics.size()) - 1;
  fromIndex = std::clamp(fromIndex, 0, last);
  toIndex = std::clamp(toIndex, 0, last);
  if (fromIndex > toIndex) std::swap(fromIndex, toIndex);
  int previous = PlayerPrefs::GetInt(kLastRandomIndexKey, -1);
  int pick = fromIndex;
  // With two tracks or more one of them differs from the previous pick, so this ends.
  if (fromIndex < toIndex) {
    do {
      pick = Random::Range(fromIndex, toIndex + 1);
    } while (pick == previous);
  }
  PlayerPrefs::SetInt(kLastRandomIndexKey, pick);
  self->Play(pick, volume, fadeInTime, fadeOutTime);
}

void AudioManager::Awake() {
  AudioManagerState& state = CurrentAudioManagerState();
  state.instance = Ref<AudioManager>(this);
  AudioListener::SetVolume(static_cast<float>(SoundVolume()) * 0.01f);
  state.soundSource = gameObject().AddComponent<AudioSource>();
}

void AudioManager::Play(int index, float volume, float fadeInTime, float fadeOutTime) {
  if (musics.empty()) return;
  StopAllRoutines();
  int count = static_cast<int>(musics.size());
  StartRoutine(PlayTask((index % count + count) % count, volume, fadeInTime, fadeOutTime));
}

Routine AudioManager::PlayTask(int index, float volume, float fadeInTime, float fadeOutTime) {
  MusicSource& current = CurrentAudioManagerState().currentSource;
  if (current.source) StartRoutine(FadeOut(current.source, fadeOutTime));

  Ref<AudioSource> source = gameObject().AddComponent<AudioSource>();
  source->SetIgnoreListenerVolume(true);
  source->SetClip(AudioClip::Load(musics[index]));
  source->SetLoop(true);
  source->SetVolume(0);
  source->Play();
  current.source = source;
  current.initVolume = volume;

  // A player's volume stops at 1, so a higher target would never be reached.
  float target = std::min(volume * static_cast<float>(MusicVolume()) * 0.005f, 1.0f);
  while (source && source->volume() < target) {
    co_await EndOfFrame{};
    if (!source) co_return;
    source->SetVolume(MoveTowards(source->volume(), target, Time::deltaTime() / fadeInTime));
  }
}

Routine AudioManager::FadeOut(Ref<AudioSource> source, float fadeOutTime) {
  while (source && source->volume() > 0) {
    co_await EndOfFrame{};
    if (!source) co_return;
    source->SetVolume(MoveTowards(source->volume(), 0, Time::deltaTime() / fadeOutTime));
  }
  if (source) Destroy(Ref<Component>(source));
}

}  // namespace ss

// The game's sound effects and background music, and the two volume settings the player sets.
//
// Effects go through one shared one-shot player whose level is the sound volume (through the
// listener). Each music track gets a player of its own that ignores the listener and follows
// the music volume instead; a new track fades in at the end of each frame while the one
// before it fades out and is removed. One AudioManager lives in the scene; the static calls
// do nothing while there is none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ss {

class AudioClip;
class AudioSource;

class AudioManager : public Component {
 public:
  static constexpr const char* kSoundVolumeKey = "GameSettings.SoundVolume";
  static constexpr const char* kMusicVolumeKey = "GameSettings.MusicVolume";
  static constexpr const char* kLastRandomIndexKey = "AudioManager.lastRandomIndex";

  struct MusicSource {
    float initVolume = 1;  // the volume factor the current track was started with
    Ref<AudioSource> source;
  };

  int initialVolume = 100;          // music volume until the player changes it, 0..100
  std::vector<std::string> musics;  // the music tracks by resource path, addressed by index

  // 0..100. Setting it sets the listener volume to value × 0.01 at once, then stores it.
  static int SoundVolume();
  static void SetSoundVolume(int value);
  // 0..100. Setting it sets the playing track to its start factor × value × 0.005, then stores it.
  static int MusicVolume();
  static void SetMusicVolume(int value);

  // Plays the clip once on the effect player, then sets that player's pitch. Nothing for none.
  static void PlaySound(const std::shared_ptr<const AudioClip>& clip, float pitch = 1);
  // Plays track (index mod number of tracks).
  static void PlayMusic(int index, float volume = 1, float fadeInTime = 1, float fadeOutTime = 1);
  // Plays a track of fromIndex..toIndex other than the one picked last time, also in an
  // earlier run. A range that holds only that track plays it again.
  static void PlayRandom(int fromIndex, int toIndex, float volume = 0.2f, float fadeInTime = 1,
                         float fadeOutTime = 1);

  static Ref<AudioManager> instance();
  static Ref<AudioSource> soundSource();
  static const MusicSource& currentSource();

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("initialVolume", initialVolume);
    v("musics", musics);
  }

 protected:
  void Awake() override;

 private:
  void Play(int index, float volume, float fadeInTime, float fadeOutTime);
  Routine PlayTask(int index, float volume, float fadeInTime, float fadeOutTime);
  Routine FadeOut(Ref<AudioSource> source, float fadeOutTime);
};

}  // namespace ss

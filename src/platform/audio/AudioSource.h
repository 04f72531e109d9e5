// A component that plays clips: one clip of its own (Play/Stop, optionally looping) and any
// number of one-shots over it. Volume, pitch and the listener volume apply to everything it
// plays, also to sounds already under way: a pitch set right after PlayOneShot is the pitch
// that one-shot is heard at. Disabling or destroying the source stops its sounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/base/Pool.h"
#include "platform/core/Component.h"

namespace ss {

class AudioClip;

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& clip() const;
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // -3..3; backends without reverse play take its size
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  // Music players ignore the listener volume, so the sound setting does not reach them.
  bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
  void SetIgnoreListenerVolume(bool ignore);
  bool playOnAwake = false;

  // Plays the source's clip from the start.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Plays a clip once over whatever plays, at the source's volume times `volumeScale`.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1);
  // Whether the clip or any one-shot is sounding.
  bool isPlaying() const;
  // The position of the source's clip, in seconds.
  float time() const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("clip", clipPath_);
    v("volume", volume_);
    v("pitch", pitch_);
    v("loop", loop_);
    v("playOnAwake", playOnAwake);
    v("ignoreListenerVolume", ignoreListenerVolume_);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct OneShot {
    AudioBackend::Voice voice;
    float scale;
  };
  AudioBackend* Backend();
  VoiceSettings Settings(float scale, bool loop) const;
  // Pushes volume and pitch to every voice.
  void Apply();
  // Lets go of voices that have played to their end.
  void Collect();
  void DropVoices();
  // The audio system is going away before this source.
  void Detach();

  std::string clipPath_;  // resource path; the clip is loaded from it when first played
  mutable std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool ignoreListenerVolume_ = false;
  AudioBackend::Voice main_ = 0;
  // In the pools, with room for several from the first: a menu's or a race's sounds come and go
  // all the time and should not call the heap.
  static constexpr size_t kOneShotRoom = 8;
  std::vector<OneShot, pool::Allocator<OneShot>> oneShots_;
  bool registered_ = false;
};

}  // namespace ss

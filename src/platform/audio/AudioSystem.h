// The audio of one Runtime: its backend, the listener volume and the sources that play.
// Made on first use with the default backends (see AudioBackend.h); tests put a recorder in
// place first with Use. Once a frame the backend advances by the frame's real time and the
// sources let go of the voices that have ended.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Runtime.h"

namespace ss {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  static AudioSystem& Get();
  // Null until audio is first used in the current Runtime.
  static AudioSystem* Find();
  // Puts `backend` in place of the current one; what played on the old one stops.
  static AudioSystem& Use(std::unique_ptr<AudioBackend> backend);
  template <class T>
  static T& Use(std::unique_ptr<T> backend) {
    T& raw = *backend;
    Use(std::unique_ptr<AudioBackend>(std::move(backend)));
    return raw;
  }

  AudioBackend& backend() { return *backend_; }
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);
  // Silences every source, music included, without touching any volume (the window mutes
  // the game while it is in the background).
  bool muted() const { return muted_; }
  void SetMuted(bool muted);

  void EndFrame() override;

 private:
  friend class AudioSource;
  void Add(AudioSource* source);
  void Remove(AudioSource* source);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  float listenerVolume_ = 1;
  bool muted_ = false;
};

}  // namespace ss

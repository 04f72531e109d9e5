/*
 * Passes the one listener volume through to the AudioSystem; even reading it creates that system
 * if none exists.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace ss {

float AudioListener::volume() {
  return AudioSystem::Get().listenerVolume();
}

void AudioListener::SetVolume(float volume) {
  AudioSystem::Get().SetListenerVolume(volume);
}

}  // namespace ss

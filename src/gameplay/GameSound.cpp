#include "gameplay/GameSound.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "services/AudioManager.h"

namespace ss::GameSound {

float RandomPitch() {
  return Random::Range(0.8f, 1.2f);
}

void Play(const std::string& clipPath, float pitch) {
  if (clipPath.empty()) return;
  AudioManager::PlaySound(AudioClip::Load(clipPath), pitch);
}

}  // namespace ss::GameSound

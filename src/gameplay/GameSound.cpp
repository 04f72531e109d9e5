/*
 * Resolves clip paths from the shared sound record and hands the clips to the audio manager.
 */
#include "gameplay/GameSound.h"

#include "gameplay/PimFactory.h"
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

void PreloadEffects() {
  // Only seven of the record's clips are listed; a new race sound must be added here to be loaded
  // ahead.
  const PimFactory::SoundEffects& sounds = PimFactory::Sounds();
  for (const std::string* path : {&sounds.jump, &sounds.goal, &sounds.ballPoof, &sounds.ballHit,
                                  &sounds.glassCracking, &sounds.glassBreaking, &sounds.dynamite})
    AudioClip::Preload(*path);
}

}  // namespace ss::GameSound

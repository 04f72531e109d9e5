// Sound effects of racers, balls and obstacles: a clip of PimFactory's sound record played
// once through the audio manager, at a fixed pitch or at the usual random one.
#pragma once

#include <string>

namespace ss::GameSound {

// A random pitch from 0.8 to 1.2, so repeated hits do not sound alike.
float RandomPitch();
// Plays the clip at that resource path; an empty path (no clip set) plays nothing.
void Play(const std::string& clipPath, float pitch);

}  // namespace ss::GameSound

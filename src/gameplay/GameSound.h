// Sound effects of racers, balls and obstacles: a clip of PimFactory's sound record played
// once through the audio manager, at a fixed pitch or at the usual random one.
#pragma once

#include <string>

namespace ss::GameSound {

// A random pitch from 0.8 to 1.2, so repeated hits do not sound alike.
float RandomPitch();
// Plays the clip at that resource path; an empty path (no clip set) plays nothing.
void Play(const std::string& clipPath, float pitch);
// Loads the clips that a race plays (jumps, goals, balls, obstacles) now, quietly: a missing one
// is reported when it is played. A sound's first play in a race then reads and decodes nothing.
void PreloadEffects();

}  // namespace ss::GameSound

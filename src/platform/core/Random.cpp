/*
 * Draws come from the current Runtime's one generator, so InitState reseeds the sequence that
 * later calls share.
 */
#include "platform/core/Random.h"

#include "platform/core/Runtime.h"

namespace ss {

std::mt19937& Random::Engine() {
  return Runtime::Get().random();
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Both bounds are inclusive here: Range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(Engine());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Engine());
}

float Random::value() {
  return Range(0.0f, 1.0f);
}

void Random::InitState(uint32_t seed) {
  Engine().seed(seed);
}

}  // namespace ss

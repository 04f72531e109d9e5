// The engine's random numbers, one generator per Runtime (seeded by its options).
#pragma once

#include <cstdint>
#include <random>

namespace ss {

class Random {
 public:
  // Integer in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Float in [min, max].
  static float Range(float min, float max);
  // Float in [0, 1].
  static float value();
  static void InitState(uint32_t seed);
  static std::mt19937& Engine();
};

}  // namespace ss

// Frame time of the current Runtime: scaled and unscaled delta, game time, time scale.
#pragma once

#include <cstdint>

namespace ss {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;       // 50 Hz physics and fixed steps
  float maximumDeltaTime = 1.0f / 3;  // a long stall is not replayed as many steps
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup() { return unscaledTime(); }
  static uint64_t frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
};

}  // namespace ss

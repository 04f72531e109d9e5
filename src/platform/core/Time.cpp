/*
 * Reads the clock of the current Runtime on every call and keeps no state of its own; while a
 * fixed step runs, the plain delta and time give the fixed-step values instead.
 */
#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

namespace ss {

float Time::deltaTime() {
  const TimeState& t = Runtime::Get().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
  return Runtime::Get().time().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return Runtime::Get().time().fixedDeltaTime;
}
double Time::time() {
  const TimeState& t = Runtime::Get().time();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() {
  return Runtime::Get().time().unscaledTime;
}
uint64_t Time::frameCount() {
  return Runtime::Get().time().frameCount;
}
float Time::timeScale() {
  return Runtime::Get().time().timeScale;
}
void Time::SetTimeScale(float scale) {
  // A negative scale is stored as 0, so -0.5 becomes 0.
  Runtime::Get().time().timeScale = scale < 0 ? 0 : scale;
}

}  // namespace ss

/*
 * Keeps the scene's draw rate in the Runtime's state, with negative rates stored as 0; reading
 * without a current Runtime also gives 0.
 */
#include "platform/render/DrawPace.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace ss {

namespace {

struct DrawPaceState {
  float rate = 0;
};

}  // namespace

void DrawPace::SetSceneRate(float framesPerSecond) {
  Runtime::Get().State<DrawPaceState>().rate = std::max(framesPerSecond, 0.0f);
}

float DrawPace::sceneRate() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->State<DrawPaceState>().rate : 0;
}

}  // namespace ss

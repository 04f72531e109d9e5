/*
 * Runs the ad polling as one endless coroutine, in which each request passes through PollOnce, so
 * an exception ends as a log line and the next wait still follows.
 */
#include "advertising/PimAdMono.h"

#include <exception>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

[[maybe_unused]] static const bool kRegistered = RegisterComponent<PimAd::AdMono>("PimAd.AdMono");

namespace {
// A poll that throws must not end the polling.
template <class F>
void PollOnce(F request, const char* kind) {
  try {
    request();
  } catch (const std::exception& e) {
    Log::Warning(std::string("PimAd: the ") + kind + " poll failed: " + e.what());
  } catch (...) {
    Log::Warning(std::string("PimAd: the ") + kind + " poll failed");
  }
}
}  // namespace

void PimAd::AdMono::Start() {
  StartRoutine(Poll());
}

Routine PimAd::AdMono::Poll() {
  // One named wait serves both awaits, which sets the kinds a second apart: rewarded at about 0,
  // 2, 4 s, interstitial at 1, 3, 5 s.
  WaitRealSeconds second{1.0f};
  for (;;) {
    PollOnce(&PimAd::Rewarded::Request, "rewarded");
    co_await second;
    PollOnce(&PimAd::Interstitial::Request, "interstitial");
    co_await second;
  }
}

}  // namespace ss

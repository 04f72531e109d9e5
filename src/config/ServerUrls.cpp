/*
 * Builds request addresses on demand, each ending in a fresh tick count.
 */
#include "config/ServerUrls.h"

#include "config/PimConfig.h"
#include "platform/base/DeviceClock.h"

namespace ss::Pim::Config {

std::string ServerUrls::TickCount() {
  return std::to_string(DeviceClock::Now().ticks);
}

std::string ServerUrls::CrossAdsUrl() const {
  return crossAds + "?" + TickCount();
}

// Version 3 gives config + "3/config.txt?" + ticks, so config must end in a slash.
std::string ServerUrls::ConfigUrl() const {
  return config + std::to_string(PimConfig::Instance().version) + "/config.txt?" + TickCount();
}

}  // namespace ss::Pim::Config

#include "config/ServerUrls.h"

#include <chrono>
#include <ctime>

#include "config/PimConfig.h"

namespace ss::Pim::Config {

namespace {
// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;
}  // namespace

std::string ServerUrls::TickCount() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  std::int64_t offsetSeconds = 0;
  if (localtime_r(&seconds, &local)) offsetSeconds = local.tm_gmtoff;
  return std::to_string(kUnixEpochTicks + unixTicks + offsetSeconds * kTicksPerSecond);
}

std::string ServerUrls::CrossAdsUrl() const {
  return crossAds + "?" + TickCount();
}

std::string ServerUrls::ConfigUrl() const {
  return config + std::to_string(PimConfig::Instance().version) + "/config.txt?" + TickCount();
}

}  // namespace ss::Pim::Config

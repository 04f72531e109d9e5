#include "ui/Utilities.h"

#include <cmath>
#include <fmt/format.h>

namespace ss {

std::string Utilities::TimeToString(double seconds, int decimals) {
  if (!(seconds >= 0)) seconds = 0;  // negative or NaN counts as zero
  long long whole = static_cast<long long>(std::floor(seconds));
  long long hours = whole / 3600;
  long long minutes = (whole / 60) % 60;
  double secs = std::fmod(seconds, 60.0);
  std::string secText;
  if (decimals >= 1 && decimals <= 3) {
    secText = fmt::format("{:0{}.{}f}", secs, 3 + decimals, decimals);
    // Rounding 59.9996 up must not print 60.000.
    if (secText.starts_with("60")) secText = fmt::format("{:0{}.{}f}", 59.0 + (std::pow(10.0, decimals) - 1) / std::pow(10.0, decimals), 3 + decimals, decimals);
  } else {
    secText = fmt::format("{:02}", static_cast<long long>(std::floor(secs)));
  }
  if (hours > 0) return fmt::format("{:02}:{:02}:{}", hours, minutes, secText);
  return fmt::format("{:02}:{}", minutes, secText);
}

}  // namespace ss

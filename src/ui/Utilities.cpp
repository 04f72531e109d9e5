#include "ui/Utilities.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace ss {

std::string Utilities::TimeToString(double seconds, int decimals) {
  if (!(seconds >= 0)) seconds = 0;  // negative or NaN counts as zero
  long long whole = static_cast<long long>(std::floor(seconds));
  long long hours = whole / 3600;
  long long minutes = (whole / 60) % 60;
  double secs = std::fmod(seconds, 60.0);
  std::string secText;
  if (decimals >= 1 && decimals <= 3) {
    // Rounded to the decimals shown, but never up to a full "60".
    double scale = std::pow(10.0, decimals);
    double units = std::min(std::round(secs * scale), 60 * scale - 1);
    secText = fmt::format("{:0{}.{}f}", units / scale, 3 + decimals, decimals);
  } else {
    secText = fmt::format("{:02}", static_cast<long long>(std::floor(secs)));
  }
  if (hours > 0) return fmt::format("{:02}:{:02}:{}", hours, minutes, secText);
  return fmt::format("{:02}:{}", minutes, secText);
}

}  // namespace ss

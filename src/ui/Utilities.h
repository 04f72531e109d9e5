// Small text helpers used by the game's screens.
#pragma once

#include <string>

namespace ss {

struct Utilities {
  // Below one hour "mm:ss", from one hour on "hh:mm:ss"; every part two digits at least.
  // The seconds part is the time modulo 60 with 1 to 3 decimals ("00.000"), none otherwise.
  static std::string TimeToString(double seconds, int decimals = 0);
};

}  // namespace ss

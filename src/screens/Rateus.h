// When to ask the player for a store rating, and the rating last given. Plain preferences,
// not part of the profile: "Rateing.Current" (0 to the number of stars) and "Rateing.Level",
// the campaign level from which the next request is made (the configuration's rateUsLevel
// until the first request). Each request doubles that level; a rating of 2 stars or more
// stops the requests for good.
#pragma once

#include <functional>

namespace ss {

struct Rateus {
  static constexpr const char* kCurrentKey = "Rateing.Current";
  static constexpr const char* kLevelKey = "Rateing.Level";

  static int Current();
  static void SetCurrent(int value);
  static int Level();

  // Opens the rate-us popup (which runs nextTask when it closes) when the profile's level has
  // reached the stored level and the last rating is at most 1; else runs nextTask at once.
  static void CheckJoy(std::function<void()> nextTask);
};

}  // namespace ss

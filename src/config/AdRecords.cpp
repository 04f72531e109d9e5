#include "config/AdRecords.h"

#include <utility>

namespace ss {

AdPlace::AdPlace(Type adType, std::string placeName, uint32_t activeSize)
    : type(adType), name(std::move(placeName)), reward(3), active(activeSize, true) {}

bool AdPlace::IsActive() const {
  if (active.empty()) return false;
  // Index only grows from 0; a negative one set by hand still reads inside the pattern.
  const auto size = static_cast<int64_t>(active.size());
  int64_t at = static_cast<int64_t>(Index) % size;
  if (at < 0) at += size;
  return active[static_cast<size_t>(at)];
}

}  // namespace ss

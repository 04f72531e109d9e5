// How a per-group list is read: the entry at (group mod length), with the remainder taken
// non-negative so that a negative group (the A/B service may serve one) still names an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"

namespace ss::Pim::Config {

// The index of `group`'s entry in a list of `count` entries (count > 0).
inline size_t GroupIndex(int group, size_t count) {
  const auto n = static_cast<std::int64_t>(count);
  std::int64_t index = group % n;
  if (index < 0) index += n;
  return static_cast<size_t>(index);
}

// The live entry of `group`. Received records are checked for empty lists, so only an
// in-place edit can empty one; rather than read out of range, a default entry stands in.
template <class T>
T& SelectByGroup(std::vector<T>& list, int group, std::string_view name) {
  if (list.empty()) {
    Log::Error("Configuration list " + std::string(name) + " is empty; a default entry stands in");
    list.emplace_back();
  }
  return list[GroupIndex(group, list.size())];
}

}  // namespace ss::Pim::Config

// One notification the local notification scheduler may send: after `delay` seconds, one of
// the candidate texts, each a title and a message joined by a single "|". The configuration
// holds a list of them per test group. The scheduler names this record
// LocalNotification::Item (using Item = LocalNotificationItem).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ss {

struct LocalNotificationItem {
  std::int32_t delay = 86400;  // seconds from scheduling to display
  std::vector<std::string> texts;

  template <class V>
  void Fields(V& v) {
    v("delay", delay);
    v("texts", texts);
  }

  friend bool operator==(const LocalNotificationItem&, const LocalNotificationItem&) = default;
};

}  // namespace ss

// A notification service for tests: it keeps the channels as the service does, refuses a
// notification on an unknown channel as the service does, and records what was sent and how
// often everything was cancelled. `scheduled` holds what is still pending on the device.
#pragma once

#include <vector>

#include "platform/sdk/NotificationService.h"

namespace ss {

class RecordingNotificationService : public NotificationService {
 public:
  void CancelAll() override {
    ++cancelAllCount;
    scheduled.clear();
  }

  std::vector<Notification> sent;       // every notification accepted, in order
  std::vector<Notification> scheduled;  // accepted since the last CancelAll
  int cancelAllCount = 0;

 protected:
  int Post(const Notification& notification) override {
    sent.push_back(notification);
    scheduled.push_back(notification);
    return static_cast<int>(sent.size());
  }
};

}  // namespace ss

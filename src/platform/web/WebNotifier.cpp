// Desktop notifications for the browser build: a page has no session bus, so due local
// notifications are only logged, as in a desktop session without a notification service.
#include "platform/sdk/DesktopNotifier.h"

namespace ss {

bool SessionBusAvailable() {
  return false;
}

std::unique_ptr<DesktopNotifier> ConnectDesktopNotifier(const std::string&, const std::string&) {
  return nullptr;
}

}  // namespace ss

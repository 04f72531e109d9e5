// Puts a notification whose time has come on the desktop. The local notification service
// (LocalNotificationService.h) logs every notification it shows and hands it to its notifier
// when it has one; without one the log is all there is.
//
// ConnectDesktopNotifier gives the libnotify notifier when a notification service answers on
// the session bus (the desktop's own, or any server of org.freedesktop.Notifications), none
// otherwise. Implementations never throw.
#pragma once

#include <memory>
#include <string>

namespace ss {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // "libnotify (GNOME Shell 43.9)".
  virtual std::string name() const = 0;
  // Shows it now; false (with `error` set) when the service refused it.
  virtual bool Show(const std::string& title, const std::string& text, std::string& error) = 0;
  // Closes every notification this notifier showed that is still on the desktop.
  virtual void CloseAll() = 0;
};

// Whether the session has a bus to ask: DBUS_SESSION_BUS_ADDRESS, or the socket "bus" in
// XDG_RUNTIME_DIR. Without one no bus is asked: GLib would try to start one of its own
// (dbus-launch, which outlives the game) and leave its worker threads behind.
bool SessionBusAvailable();

// `appName` is the sender's name, `appId` the desktop entry and icon name of the game; null
// without a session bus.
std::unique_ptr<DesktopNotifier> ConnectDesktopNotifier(const std::string& appName,
                                                        const std::string& appId);

}  // namespace ss

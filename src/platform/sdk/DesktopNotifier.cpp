/*
 * Shows desktop notifications through libnotify. ConnectDesktopNotifier first checks for a session
 * bus, then initialises the library and asks the server for its name, and only then creates the
 * notifier. From there the notifier owns the library's state and one reference to each
 * notification it has shown.
 */
#include "platform/sdk/DesktopNotifier.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace ss {

namespace {

class LibnotifyNotifier : public DesktopNotifier {
 public:
  LibnotifyNotifier(std::string server, std::string appId)
      : server_(std::move(server)), appId_(std::move(appId)) {}
  // Drops the references without closing anything; CloseAll is the call that takes notifications
  // off the desktop. The library is shut down last, after its objects are released.
  ~LibnotifyNotifier() override {
    for (NotifyNotification* shown : shown_) g_object_unref(shown);
    notify_uninit();
  }

  std::string name() const override { return "libnotify (" + server_ + ")"; }

  bool Show(const std::string& title, const std::string& text, std::string& error) override {
    NotifyNotification* notification =
        notify_notification_new(title.c_str(), text.c_str(), appId_.c_str());
    // The desktop finds the game's entry (and so its name and icon) by this id.
    notify_notification_set_hint_string(notification, "desktop-entry", appId_.c_str());
    GError* failure = nullptr;
    if (!notify_notification_show(notification, &failure)) {
      error = failure ? failure->message : "the notification service refused it";
      if (failure) g_error_free(failure);
      g_object_unref(notification);
      return false;
    }
    // The reference is kept so that CloseAll can still close this notification later.
    shown_.push_back(notification);
    return true;
  }

  void CloseAll() override {
    for (NotifyNotification* shown : shown_) {
      notify_notification_close(shown, nullptr);
      g_object_unref(shown);
    }
    shown_.clear();
  }

 private:
  std::string server_;
  std::string appId_;
  std::vector<NotifyNotification*> shown_;
};

}  // namespace

bool SessionBusAvailable() {
  // An address that is set but empty counts as unset, and the socket is tried instead.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

std::unique_ptr<DesktopNotifier> ConnectDesktopNotifier(const std::string& appName,
                                                        const std::string& appId) {
  if (!SessionBusAvailable() || !notify_init(appName.c_str())) return nullptr;
  char* name = nullptr;
  char* vendor = nullptr;
  char* version = nullptr;
  char* protocol = nullptr;
  // Asks the service on the session bus who it is: no bus or no service, no answer.
  if (!notify_get_server_info(&name, &vendor, &version, &protocol)) {
    // No notifier exists yet whose destructor would undo notify_init, so it is undone here.
    notify_uninit();
    return nullptr;
  }
  std::string server = std::string(name ? name : "?") + " " + (version ? version : "");
  // The caller owns the strings notify_get_server_info fills in; `server` already holds copies of
  // what it needs.
  g_free(name);
  g_free(vendor);
  g_free(version);
  g_free(protocol);
  return std::make_unique<LibnotifyNotifier>(std::move(server), appId);
}

}  // namespace ss

// Reminders scheduled on the device while the game is in the background, withdrawn when the
// player comes back.
//
// The component holds a configured list of reminders (Initialize), each a delay and texts used
// in turn. Each time the app goes to the background, and when it quits, it registers the app's
// notification channel and sends every reminder that has a text, once per trip: a second
// pause without a resume in between sends nothing. The text of a reminder is picked by a
// counter in the preference store under <object name> + ".Notif." + <position> + ".Index",
// which counts the reminder's schedulings across runs. The handlers added with
// AddOnScheduleNotification then run, so the game can add reminders of its own; one that
// throws is logged and ends the scheduling. On its first frame, and each time the app comes
// back to the foreground, the component cancels all of the app's notifications.
//
// A text is a title and a message joined by "|". Texts without both, and delays below 5
// seconds, are dropped silently.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/ConsoleCommand.h"
#include "config/LocalNotificationItem.h"
#include "platform/core/Component.h"
#include "platform/sdk/NotificationService.h"

namespace ss {

class LocalNotification : public Component {
 public:
  using Item = LocalNotificationItem;
  using Handler = std::function<void()>;

  static constexpr const char* kObjectName = "LocalNotification";
  static constexpr const char* kLargeIcon = "app_icon";
  static constexpr const char* kChannelDescription = "Generic notifications";
  static constexpr int kMinDelaySeconds = 5;
  static constexpr const char* kTestMessage = "This is a test!";
  static constexpr ConsoleCommand kTestNotifCommand{
      "game", "notif", "(delayInSeconds) : Test local notification system"};

  bool localPushScheduled = false;  // reminders sent since the app last came to the foreground

  // Keeps the list; makes the persistent object "LocalNotification" with the component when
  // the scene has none. Returns the component.
  static Ref<LocalNotification> Initialize(const std::vector<Item>& notifications);
  static const std::vector<Item>& items();

  // Splits `text` at "|": the first part is the title, the second the message.
  static void SendNotification(int delaySeconds, const std::string& text,
                               const std::string& largIcon = kLargeIcon);
  // Fires `delaySeconds` from now on the app's channel.
  static void SendNotification(int delaySeconds, const std::string& title,
                               const std::string& message, const std::string& largIcon);

  // Handlers run each time reminders are scheduled. Returns an id for removal (0 for an empty
  // handler). Safe to call from a handler while they run.
  static int AddOnScheduleNotification(Handler handler);
  static void RemoveOnScheduleNotification(int id);

  // The debug console's "game notif": a visible test notification after `delayInSeconds`.
  static void TestNotif(int delayInSeconds);

  // The app's channel: id the app identifier, name the product name, importance high.
  static NotificationChannel Channel();
  // The preference key of the counter of the reminder at `position` on object `objectName`.
  static std::string CounterKey(const std::string& objectName, size_t position);

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void ScheduleNotifications();
  // The next text of `item` by its counter, which moves on by one.
  std::string NextText(const Item& item, size_t position) const;
};

}  // namespace ss

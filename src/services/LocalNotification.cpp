/*
 * Turns a stored list of reminders into timed notifications when the app leaves the screen, and
 * withdraws them when it returns. The list and the handlers sit in one state per Runtime, so the
 * static calls work without a component at hand; the component adds the lifecycle callbacks and
 * the flag that stops a second scheduling. A pause or quit goes through ScheduleNotifications,
 * which picks a text for each reminder, splits it into title and message, hands it to the
 * notification service and then runs the handlers.
 */
#include "services/LocalNotification.h"

#include <chrono>
#include <climits>
#include <exception>
#include <mutex>
#include <utility>

#include "config/ConsoleRegistry.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"

namespace ss {

SS_COMPONENT(LocalNotification);

namespace {

struct LocalNotificationState {
  std::vector<LocalNotification::Item> items;
  // Held for handlers and lastHandlerId; items is read and written without it.
  std::mutex handlersMutex;
  // Shared pointers let a snapshot keep a handler alive after it has been removed from this list.
  std::vector<std::pair<int, std::shared_ptr<LocalNotification::Handler>>> handlers;
  // Incremented before use, so ids start at 1 and 0 stays free to mean "not added".
  int lastHandlerId = 0;
};

LocalNotificationState& CurrentLocalNotificationState() {
  return Runtime::Get().State<LocalNotificationState>();
}

// Runs the handlers added before this began; the first that throws ends the run.
void RunScheduleHandlers() {
  LocalNotificationState& state = CurrentLocalNotificationState();
  std::vector<std::pair<int, std::shared_ptr<LocalNotification::Handler>>> snapshot;
  {
    // Held for the copy alone: a handler that adds or removes handlers takes this same mutex and
    // would deadlock if it were still locked. A handler removed during the run is still called
    // from the snapshot.
    std::lock_guard lock(state.handlersMutex);
    snapshot = state.handlers;
  }
  for (auto& [id, handler] : snapshot) {
    try {
      (*handler)();
    } catch (const std::exception& e) {
      Log::Warning(std::string("LocalNotification: a scheduling handler failed: ") + e.what());
      return;
    } catch (...) {
      Log::Warning("LocalNotification: a scheduling handler failed");
      return;
    }
  }
}

}  // namespace

Ref<LocalNotification> LocalNotification::Initialize(const std::vector<Item>& notifications) {
  CurrentLocalNotificationState().items = notifications;
  Scene& scene = Runtime::Get().scene();
  // The list above is replaced even when the component exists. Reusing that component matters
  // because localPushScheduled is kept per component: a second one would send every reminder
  // again.
  if (Ref<LocalNotification> existing = scene.FindObjectOfType<LocalNotification>(true))
    return existing;
  Ref<GameObject> object = GameObject::Create(kObjectName);
  object->DontDestroyOnLoad();
  return object->AddComponent<LocalNotification>();
}

const std::vector<LocalNotification::Item>& LocalNotification::items() {
  return CurrentLocalNotificationState().items;
}

NotificationChannel LocalNotification::Channel() {
  return {App::identifier(), App::productName(), kChannelDescription, NotificationImportance::High};
}

// The counter belongs to the position, not to the text: after a reorder of the list, a reminder
// carries on with the count of whatever stood there before. Position 2 on "LocalNotification"
// gives "LocalNotification.Notif.2.Index".
std::string LocalNotification::CounterKey(const std::string& objectName, size_t position) {
  return objectName + ".Notif." + std::to_string(position) + ".Index";
}

void LocalNotification::SendNotification(int delaySeconds, const std::string& text,
                                         const std::string& largIcon) {
  if (text.empty()) return;
  size_t bar = text.find('|');
  if (bar == std::string::npos) return;
  size_t end = text.find('|', bar + 1);
  std::string title = text.substr(0, bar);
  // Anything after a second bar is ignored. "Hi|Come back|x" has bars at 2 and 12, so the message
  // is 12 - 2 - 1 = 9 characters, "Come back"; without a second bar, npos as the length takes the
  // rest.
  std::string message = text.substr(bar + 1, end == std::string::npos ? end : end - bar - 1);
  if (title.empty() || message.empty()) return;
  SendNotification(delaySeconds, title, message, largIcon);
}

void LocalNotification::SendNotification(int delaySeconds, const std::string& title,
                                         const std::string& message, const std::string& largIcon) {
  if (delaySeconds < kMinDelaySeconds) return;
  auto fireTime = std::chrono::system_clock::now() + std::chrono::seconds(delaySeconds);
  NotificationService::Get().Send({App::identifier(), title, message, fireTime, largIcon});
}

int LocalNotification::AddOnScheduleNotification(Handler handler) {
  if (!handler) return 0;
  LocalNotificationState& state = CurrentLocalNotificationState();
  std::lock_guard lock(state.handlersMutex);
  int id = ++state.lastHandlerId;
  state.handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
  return id;
}

void LocalNotification::RemoveOnScheduleNotification(int id) {
  LocalNotificationState& state = CurrentLocalNotificationState();
  std::lock_guard lock(state.handlersMutex);
  std::erase_if(state.handlers, [id](const auto& entry) { return entry.first == id; });
}

void LocalNotification::TestNotif(int delayInSeconds) {
  // The channel may not exist yet on a fresh install, and a bare text without "|" would be
  // dropped, so the test sends a full title and message on a registered channel.
  NotificationService::Get().RegisterChannel(Channel());
  SendNotification(delayInSeconds, App::productName(), kTestMessage, kLargeIcon);
}
SS_CONSOLE_COMMAND_FOR(LocalNotification::kTestNotifCommand, LocalNotification::TestNotif,
                       "delayInSeconds");

void LocalNotification::Awake() {
  // Covers a component already in the scene too, which Initialize returns without marking its
  // object persistent.
  gameObject().DontDestroyOnLoad();
}

void LocalNotification::Start() {
  // A fresh start withdraws what an earlier run scheduled.
  NotificationService::Get().CancelAll();
}

void LocalNotification::OnApplicationPause(bool paused) {
  if (paused) {
    ScheduleNotifications();
    return;
  }
  NotificationService::Get().CancelAll();
  // Cleared so that the next pause schedules again.
  localPushScheduled = false;
}

// After a pause without a resume the flag is still set, so quitting sends nothing twice.
void LocalNotification::OnApplicationQuit() {
  ScheduleNotifications();
}

// Needs a non-empty item.texts, since the size is the divisor. With 3 texts and a stored 4, it
// stores 5 and returns texts[4 % 3], the second one. The counter moves on even if SendNotification
// then drops the text.
std::string LocalNotification::NextText(const Item& item, size_t position) const {
  std::string key = CounterKey(gameObject().name(), position);
  int n = PlayerPrefs::GetInt(key, 0);
  if (n < 0) {
    Log::Warning("LocalNotification: counter " + key + " held " + std::to_string(n) +
                 "; counting from 0");
    n = 0;
  }
  // Wraps to 0 at INT_MAX, where adding one would overflow a signed int.
  PlayerPrefs::SetInt(key, n == INT_MAX ? 0 : n + 1);
  return item.texts[static_cast<size_t>(n) % item.texts.size()];
}

void LocalNotification::ScheduleNotifications() {
  if (localPushScheduled) return;
  localPushScheduled = true;
  NotificationService::Get().RegisterChannel(Channel());
  // A copy: a handler may hand over a new list while this runs.
  const std::vector<Item> list = items();
  for (size_t i = 0; i < list.size(); ++i) {
    // Skipped entries still use up their position, so the counter keys of later reminders don't
    // shift.
    if (list[i].texts.empty()) continue;
    SendNotification(list[i].delay, NextText(list[i], i), kLargeIcon);
  }
  // Runs last, with the channel registered, and also when the list is empty.
  RunScheduleHandlers();
}

}  // namespace ss

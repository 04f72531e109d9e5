/*
 * Holds the channel rules shared by the implementations and picks the default service. Send lets a
 * notification through to the implementation's Post only if its channel is known, so channels must
 * be registered or restored first. Changes to the channel list are passed on through
 * OnChannelsChanged, which the local service uses to save.
 */
#include "platform/sdk/NotificationService.h"

#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/sdk/LocalNotificationService.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

using NotificationServiceSlot = ServiceSlot<NotificationService>;

// A game with a window also puts due notifications on the desktop when a notification
// service answers on the session bus; headless runs (tests, autoplay) only log them.
std::unique_ptr<NotificationService> MakeDefaultNotificationService() {
  App& app = Runtime::Get().app();
  auto service = std::make_unique<LocalNotificationService>(app.dataPath());
  if (!app.headless())
    service->SetDesktop(ConnectDesktopNotifier(App::productName(), App::identifier()));
  return service;
}

}  // namespace

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    Log::Warning("Notifications: a channel without an id was not registered");
    return;
  }
  for (NotificationChannel& known : channels_) {
    if (known.id != channel.id) continue;
    // An identical registration ends here, so registering the same channels again does not make
    // the local service rewrite its file.
    if (known.name == channel.name && known.description == channel.description) return;
    known.name = channel.name;
    known.description = channel.description;
    OnChannelsChanged();
    return;
  }
  channels_.push_back(channel);
  OnChannelsChanged();
}

// The pointer leads into channels_, so it must not be kept across a RegisterChannel that adds a
// channel: the vector may move its elements.
const NotificationChannel* NotificationService::FindChannel(const std::string& id) const {
  for (const NotificationChannel& channel : channels_)
    if (channel.id == id) return &channel;
  return nullptr;
}

int NotificationService::Send(const Notification& notification) {
  if (!FindChannel(notification.channelId)) {
    Log::Warning("Notifications: channel \"" + notification.channelId + "\" is not registered; \"" +
                 notification.title + "\" was not scheduled");
    // 0 cannot be mistaken for an id, as the local service numbers from 1.
    return 0;
  }
  return Post(notification);
}

NotificationService* NotificationService::Find() {
  return NotificationServiceSlot::Find();
}

NotificationService& NotificationService::Get() {
  return NotificationServiceSlot::Get(MakeDefaultNotificationService);
}

NotificationService& NotificationService::Use(std::unique_ptr<NotificationService> service) {
  return NotificationServiceSlot::Use(std::move(service), MakeDefaultNotificationService);
}

}  // namespace ss

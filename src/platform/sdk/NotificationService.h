// The device's local notification service: notification channels, notifications scheduled
// for a time with a title, a text and a large icon, and cancelling all of the app's
// notifications (scheduled and shown) at once.
//
// A notification goes out on a channel; one sent on a channel that was never registered is
// refused (logged), as the device drops it. Registering a known channel again takes its new
// name and description; its importance stays as first registered, as on the device, where only
// the player may change it afterwards.
//
// Each Runtime has one service in its slot, made on first use: the local implementation over
// the data folder (LocalNotificationService.h). Tests put a RecordingNotificationService in its
// place with Use. Implementations never throw.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ss {

// As the device numbers them.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("description", description);
    v("importance", importance);
  }

  friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct Notification {
  std::string channelId;
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime;
  std::string largeIcon;  // the icon's resource name in the platform build ("app_icon")
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;

  void RegisterChannel(const NotificationChannel& channel);
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  const NotificationChannel* FindChannel(const std::string& id) const;

  // Schedules the notification; its id (from 1), or 0 when it was refused.
  int Send(const Notification& notification);
  // Withdraws every scheduled and shown notification of the app.
  virtual void CancelAll() = 0;

  // Called by the Runtime's slot at the start of every frame with the frame's real time.
  virtual void Advance(float /*realSeconds*/) {}

  // The current Runtime's service, made on first use.
  static NotificationService& Get();
  // The current Runtime's service, or none while nothing has asked for one.
  static NotificationService* Find();
  // Puts `service` in the slot (none: the local one); the one before it goes.
  static NotificationService& Use(std::unique_ptr<NotificationService> service);
  template <class T>
  static T& Use(std::unique_ptr<T> service) {
    T& raw = *service;
    Use(std::unique_ptr<NotificationService>(std::move(service)));
    return raw;
  }

 protected:
  // Keeps a notification that passed the channel check.
  virtual int Post(const Notification& notification) = 0;
  virtual void OnChannelsChanged() {}
  // Channels known from an earlier run, without OnChannelsChanged.
  void RestoreChannels(std::vector<NotificationChannel> channels) {
    channels_ = std::move(channels);
  }

 private:
  std::vector<NotificationChannel> channels_;
};

}  // namespace ss

// The notification service of the desktop game. The schedule lives in "notifications.json" in
// the data folder, rewritten whole (atomically) on every change, so it survives restarts:
//
//   {"nextId": 3,
//    "channels": [{"id": "com.pimgames.springshot", "name": "Springshot",
//                  "description": "Generic notifications", "importance": 4}],
//    "notifications": [{"id": 2, "channel": "com.pimgames.springshot", "title": "Gems",
//                       "text": "Your reward is ready", "largeIcon": "app_icon",
//                       "fireTime": "2025-01-31T12:00:00Z", "shown": false}]}
//
// Fire times are UTC, to the second. Every scheduled notification is logged. While the game
// runs the schedule is checked once a second of real time (and in the first frame): each
// notification whose time has come is logged as shown and marked so in the file, where a
// window can pick it up to draw it; with a desktop notifier (SetDesktop) it is put on the
// desktop too, and CancelAll closes the ones still there. A file that cannot be read as a schedule
// is logged, moved aside to "notifications.damaged.json" (still there to be read), and a fresh
// schedule starts; an entry whose fire time is not a time is logged and dropped.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/DesktopNotifier.h"
#include "platform/sdk/NotificationService.h"

namespace ss {

class LocalNotificationService : public NotificationService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr const char* kFile = "notifications.json";
  static constexpr const char* kDamagedFile = "notifications.damaged.json";
  static constexpr float kCheckSeconds = 1;

  struct Entry {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string largeIcon;
    std::string fireTime;  // "2025-01-31T12:00:00Z"
    bool shown = false;

    template <class V>
    void Fields(V& v) {
      v("id", id);
      v("channel", channel);
      v("title", title);
      v("text", text);
      v("largeIcon", largeIcon);
      v("fireTime", fireTime);
      v("shown", shown);
    }
  };

  // The clock says when notifications are due; the system clock unless a test gives one.
  explicit LocalNotificationService(std::string dataDir, Clock clock = {});

  void CancelAll() override;
  void Advance(float realSeconds) override;
  // Shows due notifications on the desktop as well (none: in the log only).
  void SetDesktop(std::unique_ptr<DesktopNotifier> desktop);
  DesktopNotifier* desktop() const { return desktop_.get(); }

  const std::vector<Entry>& entries() const { return entries_; }
  const std::filesystem::path& path() const { return path_; }

  // "2025-01-31T12:00:00Z", and back; none for a text that is not such a time.
  static std::string FormatUtc(std::chrono::system_clock::time_point time);
  static std::optional<std::chrono::system_clock::time_point> ParseUtc(const std::string& text);

 protected:
  int Post(const Notification& notification) override;
  void OnChannelsChanged() override { Save(); }

 private:
  void Load();
  void Save();
  void ShowDue();

  std::filesystem::path path_;
  Clock clock_;
  std::unique_ptr<DesktopNotifier> desktop_;
  int nextId_ = 1;
  std::vector<Entry> entries_;
  bool checked_ = false;
  float sinceCheck_ = 0;
};

}  // namespace ss

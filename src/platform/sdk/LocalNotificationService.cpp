/*
 * Keeps scheduled notifications in memory, mirrors them to a JSON file and marks them shown once
 * their time has come. The constructor loads the file; afterwards posting, showing, cancelling and
 * channel changes alter the memory first and then write the whole schedule back through Save.
 * Advance, fed with frame time, decides when ShowDue compares the entries with the clock. Fire
 * times are held as text, so FormatUtc and ParseUtc must stay exact opposites for whole seconds.
 */
#include "platform/sdk/LocalNotificationService.h"

#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/core/Json.h"

namespace ss {

namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

constexpr const char* kNotificationsLogPrefix = "Notifications: ";

// The file as a whole.
struct Schedule {
  int nextId = 1;
  std::vector<NotificationChannel> channels;
  std::vector<LocalNotificationService::Entry> notifications;

  // Serves both FromJson in Load and ToJsonPretty in Save, so a key changed here changes what is
  // read as well as what is written.
  template <class V>
  void Fields(V& v) {
    v("nextId", nextId);
    v("channels", channels);
    v("notifications", notifications);
  }
};

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

LocalNotificationService::LocalNotificationService(std::string dataDir, Clock clock)
    : path_(fs::path(dataDir) / kFile), clock_(std::move(clock)) {
  // Calling an empty std::function throws, and ShowDue calls the clock without checking it.
  if (!clock_) clock_ = [] { return system_clock::now(); };
  Load();
}

// A time 0.2 s past 12:00:00 gives "12:00:01Z"; a whole second stays as it is.
std::string LocalNotificationService::FormatUtc(system_clock::time_point time) {
  // Rounded up, so that a notification is never shown before its time.
  std::time_t seconds = system_clock::to_time_t(
      system_clock::time_point(std::chrono::ceil<std::chrono::seconds>(time.time_since_epoch())));
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::optional<system_clock::time_point> LocalNotificationService::ParseUtc(
    const std::string& text) {
  std::tm tm{};
  int consumed = 0;
  // %n is not counted among the six fields and is reached only after the "Z" has matched. Without
  // the "Z" consumed stays 0, and with trailing text it falls short of the size, so both are
  // refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &consumed) != 6 ||
      consumed != static_cast<int>(text.size()))
    return std::nullopt;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  std::time_t seconds = timegm(&tm);
  // The clock counts nanoseconds in 64 bits: it ends in the year 2262.
  constexpr auto kLast = std::chrono::duration_cast<std::chrono::seconds>(
                             system_clock::time_point::max().time_since_epoch())
                             .count();
  constexpr auto kFirst = std::chrono::duration_cast<std::chrono::seconds>(
                              system_clock::time_point::min().time_since_epoch())
                              .count();
  // Four-digit years reach past what the clock can hold; refusing them here keeps from_time_t from
  // overflowing.
  if (seconds == static_cast<std::time_t>(-1) || seconds >= kLast || seconds <= kFirst)
    return std::nullopt;
  // "2025-02-30T12:00:00Z" comes back as "2025-03-02T12:00:00Z" and is refused; so is an unpadded
  // month such as "2025-1-31", as the format writes "01".
  auto time = system_clock::from_time_t(seconds);
  // timegm folds "February 30" into March; such a text is not a time.
  if (FormatUtc(time) != text) return std::nullopt;
  return time;
}

void LocalNotificationService::Load() {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as something in the way, not
  // as a missing file.
  if (!fs::exists(fs::symlink_status(path_, ec))) return;
  // The old file (or whatever stands in its place) is kept aside, and a fresh schedule starts.
  auto setAside = [&](const std::string& why) {
    fs::path aside = path_.parent_path() / kDamagedFile;
    std::error_code moved;
    // A file cannot be renamed over a directory, so one standing there goes first.
    if (fs::is_directory(fs::symlink_status(aside, moved))) fs::remove_all(aside, moved);
    fs::rename(path_, aside, moved);
    Log::Error(kNotificationsLogPrefix + path_.string() + " " + why +
               (moved ? "" : " (kept as " + aside.string() + ")") + "; a fresh schedule starts");
  };
  auto read = files::ReadFile(path_);
  if (!read) {
    Log::Warning(kNotificationsLogPrefix + read.error());
    setAside("could not be read");
    return;
  }
  Schedule schedule;
  if (!FromJson(*read, schedule, path_.string())) {
    setAside("is damaged");
    return;
  }
  int highestId = 0;
  for (Entry& entry : schedule.notifications) {
    if (!ParseUtc(entry.fireTime)) {
      Log::Warning(kNotificationsLogPrefix + std::string("notification #") +
                   std::to_string(entry.id) + " has no valid fire time (" + Quoted(entry.fireTime) +
                   ") and was dropped");
      continue;
    }
    highestId = std::max(highestId, entry.id);
    entries_.push_back(std::move(entry));
  }
  // With a stored nextId of 3 and a kept entry #7 the next id is 8, so no kept id is given out
  // twice. As highestId starts at 0, the result is at least 1.
  nextId_ = std::max(schedule.nextId, highestId + 1);
  // Nothing is saved here: dropped entries stay in the file until the next Save.
  RestoreChannels(std::move(schedule.channels));
}

void LocalNotificationService::Save() {
  Schedule schedule{nextId_, channels(), entries_};
  std::string text = ToJsonPretty(schedule) + "\n";
  std::string error;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  // A failed write is only logged; the schedule in memory stays valid and the next Save writes it
  // whole again.
  if (!atomic_file::Write(path_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          error))
    Log::Error(kNotificationsLogPrefix + std::string("could not write ") + path_.string() + ": " +
               error);
}

int LocalNotificationService::Post(const Notification& notification) {
  // Filled by position: the order must follow Entry's fields, where five strings in a row could be
  // swapped unnoticed.
  Entry entry{nextId_++,
              notification.channelId,
              notification.title,
              notification.text,
              notification.largeIcon,
              FormatUtc(notification.fireTime),
              false};
  Log::Info(kNotificationsLogPrefix + std::string("#") + std::to_string(entry.id) +
            " scheduled for " + entry.fireTime + ": " + Quoted(entry.title) + " " +
            Quoted(entry.text) + " (icon " + entry.largeIcon + ")");
  // The strings are moved out here, so the log line has to come before.
  entries_.push_back(std::move(entry));
  Save();
  return entries_.back().id;
}

void LocalNotificationService::SetDesktop(std::unique_ptr<DesktopNotifier> desktop) {
  desktop_ = std::move(desktop);
  Log::Info(kNotificationsLogPrefix +
            (desktop_ ? "shown on the desktop through " + desktop_->name()
                      : std::string("no desktop notification service; shown in the log only")));
}

void LocalNotificationService::CancelAll() {
  Log::Info(kNotificationsLogPrefix + std::string("all cancelled (") +
            std::to_string(entries_.size()) + " withdrawn)");
  // Comes before the early return, so the desktop is cleared even when the list is empty.
  if (desktop_) desktop_->CloseAll();
  if (entries_.empty()) return;
  entries_.clear();
  Save();
}

void LocalNotificationService::Advance(float realSeconds) {
  sinceCheck_ += realSeconds;
  if (checked_ && sinceCheck_ < kCheckSeconds) return;
  checked_ = true;
  // Starts again from zero, without the remainder: with frames of 0.4 s the check comes on every
  // third frame, at 1.2 s.
  sinceCheck_ = 0;
  ShowDue();
}

void LocalNotificationService::ShowDue() {
  system_clock::time_point now = clock_();
  bool changed = false;
  for (Entry& entry : entries_) {
    if (entry.shown) continue;
    std::optional<system_clock::time_point> due = ParseUtc(entry.fireTime);
    if (!due || *due > now) continue;
    // Marked before the desktop is tried, so a notification that fails there is not tried again.
    // Shown entries stay in the list until CancelAll.
    entry.shown = true;
    changed = true;
    Log::Info(kNotificationsLogPrefix + std::string("#") + std::to_string(entry.id) +
              " shown: " + Quoted(entry.title) + " " + Quoted(entry.text));
    std::string error;
    if (desktop_ && !desktop_->Show(entry.title, entry.text, error))
      Log::Warning(kNotificationsLogPrefix + std::string("#") + std::to_string(entry.id) +
                   " could not be put on the desktop: " + error);
  }
  if (changed) Save();
}

}  // namespace ss

/*
 * Writes game events to a file of JSON lines and serves remote values that come from a single web
 * request or from a local file. Initialize picks the source, and Advance then drives it frame by
 * frame: it polls the request until it is done, or looks at the file about once a second. Both
 * sources end in ApplyRemoteText, which replaces the values, marks the service ready and notifies.
 * The event methods build an ordered record and hand it to Write, which adds the custom dimensions
 * and appends it. Nothing is recorded or polled before Initialize.
 */
#include "platform/sdk/LocalAnalytics.h"

#include "platform/base/AtomicFile.h"

#include <sys/stat.h>

#include <cmath>

#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/core/Json.h"
#include "platform/net/WebRequest.h"

namespace ss {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAnalyticsLogPrefix = "Local analytics: ";

// Lets a text that an editor saved with a UTF-8 mark in front parse like any other; the web body
// and the file both pass through here.
std::string WithoutByteOrderMark(const std::string& text) {
  return std::string(utf8::StripByteOrderMark(text));
}

}  // namespace

// The parameter is moved from at once, so the paths are built from the member. That relies on
// dataDir_ being declared before remoteConfigPath_ and events_ in the class.
LocalAnalytics::LocalAnalytics(std::string dataDir)
    : dataDir_(std::move(dataDir)),
      remoteConfigPath_(dataDir_ / kRemoteConfigFile),
      events_(dataDir_ / kEventsFile, dataDir_ / kOldEventsFile, kAnalyticsLogPrefix) {}

LocalAnalytics::LocalAnalytics(std::string dataDir, Settings settings) : LocalAnalytics(dataDir) {
  settings_ = std::move(settings);
  // Keeps Initialize from replacing these settings with those of the settings file, which is then
  // neither read nor created.
  settingsGiven_ = true;
}

// Defined here because the header only forward-declares WebRequest, and deleting it through the
// unique_ptr needs the complete type.
LocalAnalytics::~LocalAnalytics() = default;

void LocalAnalytics::Initialize() {
  if (initialized_) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "already initialised");
    return;
  }
  initialized_ = true;
  if (!settingsGiven_) LoadSettings();
  // With an address, watchFile_ stays false until StartFetch rejects the address or FinishFetch
  // gives up on the request, so the two sources are not used side by side.
  if (!settings_.remoteConfigUrl.empty())
    StartFetch();
  else
    watchFile_ = true;
  Log::Info(std::string(kAnalyticsLogPrefix) + "events go to " + eventsPath().string());
}

void LocalAnalytics::LoadSettings() {
  fs::path path = dataDir_ / kSettingsFile;
  std::error_code ec;
  // A 0-byte file is what an interrupted write of older versions left: written anew too.
  if (!fs::exists(path, ec) || (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0)) {
    std::string text = ToJsonPretty(Settings{}) + "\n";
    std::string error;
    // Written aside and renamed, so a kill never leaves a half file.
    if (!atomic_file::Write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                            error))
      Log::Warning(std::string(kAnalyticsLogPrefix) + "could not write the default settings to " +
                   path.string() + ": " + error);
    // settings_ still holds the defaults just written, so there is nothing to load.
    return;
  }
  auto text = files::ReadFile(path);
  // Parsed into a separate object, so a file that fails partway leaves settings_ at its defaults
  // and not half filled.
  Settings read;
  if (!text || !FromJson(*text, read, path.string())) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + path.string() +
                 " could not be read; using the default settings");
    return;
  }
  settings_ = std::move(read);
}

void LocalAnalytics::StartFetch() {
  const std::string& url = settings_.remoteConfigUrl;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "remoteConfigUrl \"" + url +
                 "\" is not an http or https address; reading " + remoteConfigPath().string());
    watchFile_ = true;
    return;
  }
  // A non-null fetch_ makes Advance poll the request and fetching() return true, also after it has
  // finished.
  fetch_ = std::make_unique<WebRequest>(url);
  fetch_->SetRequestHeader("Accept", "application/json");
  fetch_->SetTimeout(settings_.remoteConfigTimeout);
  fetch_->SetMaxBodyBytes(kMaxRemoteValuesBytes);
  fetch_->Send();
  Log::Info(std::string(kAnalyticsLogPrefix) + "fetching remote values from " + url);
}

void LocalAnalytics::FinishFetch() {
  // Set first so Advance stops polling and this runs once per request, whatever the outcome.
  fetchDone_ = true;
  const WebRequest& web = *fetch_;
  if (web.result() == WebRequest::Result::Success && web.responseCode() >= 200 &&
      web.responseCode() < 300) {
    // A 2xx body that is refused, such as an HTML page, has been logged by ApplyRemoteText and
    // falls through to the file just like a failed request.
    if (ApplyRemoteText(WithoutByteOrderMark(web.text()), web.url())) return;
  } else {
    std::string why =
        web.error().empty() ? "status " + std::to_string(web.responseCode()) : web.error();
    Log::Warning(std::string(kAnalyticsLogPrefix) + "could not fetch remote values from " +
                 web.url() + ": " + why);
  }
  Log::Info(std::string(kAnalyticsLogPrefix) + "remote values come from " +
            remoteConfigPath().string() + " instead");
  watchFile_ = true;
  // The file is read right below, so the next check waits for the full interval and does not
  // repeat the read in the next frame.
  fileChecked_ = true;
  CheckRemoteFile(true);
}

void LocalAnalytics::CheckRemoteFile(bool force) {
  const fs::path& path = remoteConfigPath_;
  // One stat gives both the time and the size: this runs once a second for the whole game.
  struct stat st {};
  // Values already loaded stay when the file is deleted, and the remembered time and size stay
  // with them.
  if (::stat(path.c_str(), &st) != 0) return;  // no file (yet): no values
  if (!S_ISREG(st.st_mode)) return;
  // Seconds and nanoseconds are joined into one number: 5 s and 7 ns give 5000000007.
  const std::int64_t time =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  const std::int64_t size = static_cast<std::int64_t>(st.st_size);
  // Comparing the size as well catches a rewrite that changes the length but lands on the same
  // timestamp.
  if (!force && fileTimeNs_ && *fileTimeNs_ == time && fileSize_ == size) return;
  // Remembered before the file is judged, so a bad file is warned about once and not every second;
  // it is tried again after its time or size changes.
  fileTimeNs_ = time;
  fileSize_ = size;
  if (static_cast<std::uint64_t>(size) > kMaxRemoteValuesBytes) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "remote values in " + path.string() + " are " +
                 std::to_string(size) + " bytes, over the limit of " +
                 std::to_string(kMaxRemoteValuesBytes) + "; keeping the values before");
    return;
  }
  // The limit is passed again because the file can grow between the stat and this read.
  auto text = files::ReadFile(path, kMaxRemoteValuesBytes);
  if (!text) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "could not read " + text.error());
    return;
  }
  ApplyRemoteText(WithoutByteOrderMark(*text), path.string());
}

// ParseRemoteValues assigns values_ only on success, so a refused text leaves the earlier values
// and ready_ as they were. An empty object is accepted and makes the service ready with 0 values.
bool LocalAnalytics::ApplyRemoteText(const std::string& text, const std::string& source) {
  std::string reason;
  if (!ParseRemoteValues(text, values_, reason)) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "remote values from " + source + " are " +
                 reason + "; keeping the values before");
    return false;
  }
  ready_ = true;
  Log::Info(std::string(kAnalyticsLogPrefix) + std::to_string(values_.size()) +
            " remote values from " + source);
  // Comes last so that whoever is notified already finds the new values and the ready state.
  NotifyRemoteConfigsUpdated();
  return true;
}

void LocalAnalytics::Advance(float realSeconds) {
  if (!initialized_) return;
  // While the request is under way the file is left alone. After a successful fetch watchFile_ is
  // still false, so later calls do nothing.
  if (fetch_ && !fetchDone_) {
    if (fetch_->isDone()) FinishFetch();
    return;
  }
  if (!watchFile_) return;
  sinceFileCheck_ += realSeconds;
  // The first check runs in the first frame after Initialize, later ones once a second.
  if (fileChecked_ && sinceFileCheck_ < kFileCheckSeconds) return;
  fileChecked_ = true;
  // Starts again from zero and drops the overrun: with frames of 0.4 s the sum reaches 1.2 on the
  // third, which checks, and the next check is again three frames away.
  sinceFileCheck_ = 0;
  CheckRemoteFile(false);
}

std::string LocalAnalytics::GetRemoteConfigsValueAsString(const std::string& key,
                                                          const std::string& defaultValue) const {
  if (!ready_) return defaultValue;
  auto it = values_.find(key);
  // ParseRemoteValues turns each member into text, so a number 2 is found here as "2". The default
  // covers a missing key, not a value that is an empty text.
  if (it == values_.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

std::string LocalAnalytics::GetRemoteConfigsContentAsString() const {
  // Gives "{}" until the first values arrive, since values_ starts as an empty object.
  return values_.dump();
}

void LocalAnalytics::Write(nlohmann::ordered_json record, const std::string& what) {
  if (!initialized_) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "not initialised; dropped " + what);
    return;
  }
  // Unset dimensions are left out: with only the second set to "Google" the record gets
  // {"02":"Google"}, and with none it has no "dimensions" member. The values are those at the time
  // of the event.
  nlohmann::ordered_json dimensions = nlohmann::ordered_json::object();
  for (int i = 1; i <= 3; ++i)
    if (!customDimension(i).empty()) dimensions["0" + std::to_string(i)] = customDimension(i);
  if (!dimensions.empty()) record["dimensions"] = std::move(dimensions);
  events_.Append(record);
}

void LocalAnalytics::NewDesignEvent(const std::string& eventId) {
  // An empty refusal text means the id is accepted; the other checks of this kind work the same
  // way.
  if (auto refusal = RefusalOfDesignId(eventId); !refusal.empty()) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "dropped an event: " + refusal);
    return;
  }
  Write({{"event", "design"}, {"id", eventId}}, "design event " + eventId);
}

void LocalAnalytics::NewDesignEvent(const std::string& eventId, float value) {
  if (auto refusal = RefusalOfDesignId(eventId); !refusal.empty()) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "dropped an event: " + refusal);
    return;
  }
  // JSON has no form for NaN or infinity, so such a value cannot be written as a number.
  if (!std::isfinite(value)) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "dropped design event " + eventId +
                 ": its value is not a finite number");
    return;
  }
  Write({{"event", "design"}, {"id", eventId}, {"value", json_io::FloatForJson(value)}},
        "design event " + eventId);
}

void LocalAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                         const std::string& progression02,
                                         const std::string& progression03, int score) {
  if (progression01.empty()) {
    Log::Warning(std::string(kAnalyticsLogPrefix) +
                 "dropped a progression event without a first name");
    return;
  }
  nlohmann::ordered_json record = {
      {"event", "progression"}, {"status", Name(status)}, {"progression01", progression01}};
  // Empty names are omitted, while the score is written even when it is 0.
  if (!progression02.empty()) record["progression02"] = progression02;
  if (!progression03.empty()) record["progression03"] = progression03;
  record["score"] = score;
  Write(std::move(record), "progression event " + progression01);
}

void LocalAnalytics::NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                      const std::string& itemType, const std::string& itemId) {
  if (auto refusal = RefusalOfResource(currency, amount, itemType); !refusal.empty()) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "dropped a resource event: " + refusal);
    return;
  }
  Write({{"event", "resource"},
         {"flow", Name(flow)},
         {"currency", currency},
         {"amount", json_io::FloatForJson(amount)},
         {"itemType", itemType},
         {"itemId", itemId}},
        "resource event " + currency);
}

void LocalAnalytics::NewAdEvent(AdAction action, AdType type, const std::string& sdkName,
                                const std::string& placement) {
  // No argument is checked here, so empty names are written as they are.
  Write({{"event", "ad"},
         {"action", Name(action)},
         {"type", Name(type)},
         {"sdk", sdkName},
         {"placement", placement}},
        std::string("ad event ") + Name(action));
}

void LocalAnalytics::SetCustomDimension(int index, const std::string& value) {
  // A refusal returns before the store, so the earlier value stays. Initialize is not required,
  // which lets a dimension be set ahead of the first event.
  if (auto refusal = RefusalOfDimension(index, value); !refusal.empty()) {
    Log::Warning(std::string(kAnalyticsLogPrefix) + "custom dimension not set: " + refusal);
    return;
  }
  StoreCustomDimension(index, value);
}

}  // namespace ss

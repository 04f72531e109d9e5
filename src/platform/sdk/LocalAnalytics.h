// The analytics service of the desktop game, kept in the data folder as files a person can
// read and edit:
//
//   analytics-events.jsonl         every accepted event, one JSON object a line:
//     {"time":"2025-01-31T12:00:00.250Z","event":"design","id":"gdpr:show",
//      "dimensions":{"01":"group_2","02":"Google"}}
//     A file over 4 MiB moves to analytics-events.1.jsonl first (see JsonLinesFile.h).
//   analytics-remote-config.json   the remote values, one JSON object: {"group": 2, "cross": "x"}.
//     Texts are used as they stand, other values as their JSON text (2 gives "2").
//   analytics.json                 the settings, written with the defaults when missing:
//     {"remoteConfigUrl": "", "remoteConfigTimeout": 10}
//
// With no address the remote values come from the file: it is read in the first frame after
// Initialize and again whenever it changes while the game runs (checked once a second of real
// time), and each read that brings values makes the service ready and notifies. With an
// address (http or https) the values are fetched once at Initialize; when the fetch fails
// the file serves instead. Values that are not a JSON object are logged and the values
// before them stay. Events before Initialize, or refused by the settings lists, are logged
// and dropped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/sdk/Analytics.h"
#include "platform/sdk/JsonLinesFile.h"

namespace ss {

class WebRequest;

class LocalAnalytics : public Analytics {
 public:
  static constexpr const char* kEventsFile = "analytics-events.jsonl";
  static constexpr const char* kOldEventsFile = "analytics-events.1.jsonl";
  static constexpr const char* kRemoteConfigFile = "analytics-remote-config.json";
  static constexpr const char* kSettingsFile = "analytics.json";
  static constexpr float kFileCheckSeconds = 1;
  // Remote values are a few short texts; a larger file or body is refused unread.
  static constexpr size_t kMaxRemoteValuesBytes = 1u << 20;

  struct Settings {
    std::string remoteConfigUrl;
    float remoteConfigTimeout = 10;

    template <class V>
    void Fields(V& v) {
      v("remoteConfigUrl", remoteConfigUrl);
      v("remoteConfigTimeout", remoteConfigTimeout);
    }
  };

  // Settings from the data folder's settings file, read at Initialize.
  explicit LocalAnalytics(std::string dataDir);
  LocalAnalytics(std::string dataDir, Settings settings);
  ~LocalAnalytics() override;

  void Initialize() override;
  bool initialized() const override { return initialized_; }

  void NewDesignEvent(const std::string& eventId) override;
  void NewDesignEvent(const std::string& eventId, float value) override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, const std::string& progression03,
                           int score) override;
  void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                        const std::string& itemType, const std::string& itemId) override;
  void NewAdEvent(AdAction action, AdType type, const std::string& sdkName,
                  const std::string& placement) override;
  void SetCustomDimension(int index, const std::string& value) override;

  bool IsRemoteConfigsReady() const override { return ready_; }
  std::string GetRemoteConfigsValueAsString(const std::string& key,
                                            const std::string& defaultValue) const override;
  std::string GetRemoteConfigsContentAsString() const override;

  void Advance(float realSeconds) override;

  const Settings& localSettings() const { return settings_; }
  const std::filesystem::path& eventsPath() const { return events_.path(); }
  const std::filesystem::path& remoteConfigPath() const { return remoteConfigPath_; }
  // Whether the values come from the address (set up and under way or delivered).
  bool fetching() const { return fetch_ != nullptr; }

  // Sets `values` from a remote-values text; false (with the reason) when it is not a JSON
  // object, is over kMaxRemoteValuesBytes or nests deeper than json_io::kMaxDepth. Each
  // member becomes a text value.
  static bool ParseRemoteValues(const std::string& text, nlohmann::ordered_json& values,
                                std::string& reason);

 private:
  void LoadSettings();
  void StartFetch();
  void FinishFetch();
  void CheckRemoteFile(bool force);
  bool ApplyRemoteText(const std::string& text, const std::string& source);
  // Writes one event record with the time and the dimensions; drops it with a warning
  // before Initialize.
  void Write(nlohmann::ordered_json record, const std::string& what);

  std::filesystem::path dataDir_;
  std::filesystem::path remoteConfigPath_;  // made once: it is looked at once a second
  Settings settings_;
  bool settingsGiven_ = false;
  bool initialized_ = false;
  JsonLinesFile events_;

  bool ready_ = false;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
  std::unique_ptr<WebRequest> fetch_;
  bool fetchDone_ = false;
  bool watchFile_ = false;
  bool fileChecked_ = false;
  float sinceFileCheck_ = 0;
  // The remote file's modification time (nanoseconds) and size at the last read.
  std::optional<std::int64_t> fileTimeNs_;
  std::int64_t fileSize_ = 0;
};

}  // namespace ss

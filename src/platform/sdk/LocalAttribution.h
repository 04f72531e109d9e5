// The attribution service of the desktop game: every event is appended to
// "attribution-events.jsonl" in the data folder, one JSON object a line (see JsonLinesFile.h):
//   {"time":"2025-01-31T12:00:00.250Z","token":"abcde","attributes":{"name":"vororiz"}}
#pragma once

#include <string>

#include "platform/sdk/Attribution.h"
#include "platform/sdk/JsonLinesFile.h"

namespace ss {

class LocalAttribution : public Attribution {
 public:
  static constexpr const char* kEventsFile = "attribution-events.jsonl";
  static constexpr const char* kOldEventsFile = "attribution-events.1.jsonl";

  explicit LocalAttribution(const std::string& dataDir);

  void NewEvent(const std::string& token) override;
  void NewEvent(const std::string& token, const Attributes& attributes) override;

  const std::filesystem::path& eventsPath() const { return file_.path(); }

 private:
  JsonLinesFile file_;
};

}  // namespace ss

/*
 * Turns each attribution event into one JSON object with its token, and its attributes when given,
 * and appends it to the events file without a set-up call.
 */
#include "platform/sdk/LocalAttribution.h"

namespace ss {

LocalAttribution::LocalAttribution(const std::string& dataDir)
    : file_(std::filesystem::path(dataDir) / kEventsFile,
            std::filesystem::path(dataDir) / kOldEventsFile, "Local attribution: ") {}

void LocalAttribution::NewEvent(const std::string& token) {
  file_.Append({{"token", token}});
}

void LocalAttribution::NewEvent(const std::string& token, const Attributes& attributes) {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  // A key that comes twice keeps its last value.
  for (const auto& [key, value] : attributes) map[key] = value;
  file_.Append({{"token", token}, {"attributes", std::move(map)}});
}

}  // namespace ss

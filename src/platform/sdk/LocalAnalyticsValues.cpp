// The reader of the remote values text, apart from the rest of the local service: it uses
// only the engine core, so the fuzz target can take it alone.
#include "platform/core/Json.h"
#include "platform/sdk/LocalAnalytics.h"

namespace ss {

bool LocalAnalytics::ParseRemoteValues(const std::string& text, nlohmann::ordered_json& values,
                                       std::string& reason) {
  if (text.size() > kMaxRemoteValuesBytes) {
    reason = std::to_string(text.size()) + " bytes, over the limit of " +
             std::to_string(kMaxRemoteValuesBytes);
    return false;
  }
  nlohmann::ordered_json parsed;
  switch (json_io::ParseLimited(text, parsed)) {
    case json_io::ParseOutcome::Read:
      break;
    case json_io::ParseOutcome::TooDeep:
      reason = "nested deeper than " + std::to_string(json_io::kMaxDepth) + " levels";
      return false;
    case json_io::ParseOutcome::NotJson:
      reason = "not JSON";
      return false;
  }
  if (!parsed.is_object()) {
    reason = std::string("a JSON ") + parsed.type_name() + ", not an object";
    return false;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& [key, value] : parsed.items())
    out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  values = std::move(out);
  return true;
}

}  // namespace ss

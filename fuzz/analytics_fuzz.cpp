// Reads arbitrary bytes as the analytics service's remote values (the file or the fetched
// body). Whatever the bytes, reading must refuse them with a reason or give an object of
// text values only, never nested deeper than the parser's limit; values that are read must
// read again to the same values from their own JSON.
//   cmake --build build/fuzz --target springshot_analytics_fuzz
//   build/fuzz/springshot_analytics_fuzz -runs=20000 fuzz/corpus/analytics
#include <cstdint>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/Json.h"
#include "platform/sdk/LocalAnalytics.h"

using namespace ss;

namespace {

// The deepest nesting of arrays and objects in `text`, outside strings.
int Depth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::ordered_json values = {{"before", "kept"}};
  std::string reason;
  if (!LocalAnalytics::ParseRemoteValues(text, values, reason)) {
    // A refusal says why and leaves the values before it.
    if (reason.empty() || values.size() != 1 || values["before"] != "kept") __builtin_trap();
    return 0;
  }
  if (!values.is_object()) __builtin_trap();
  for (const auto& [key, value] : values.items()) {
    if (!value.is_string()) __builtin_trap();
    // A value written out as JSON text keeps within the limit it was read under.
    if (Depth(value.get<std::string>()) > json_io::kMaxDepth) __builtin_trap();
  }
  const std::string json = values.dump();
  nlohmann::ordered_json again;
  std::string againReason;
  if (!LocalAnalytics::ParseRemoteValues(json, again, againReason) || again != values)
    __builtin_trap();
  return 0;
}

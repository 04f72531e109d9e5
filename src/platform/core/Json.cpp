/*
 * Supplies the untemplated parts of JSON reading and writing: naming a position for log lines,
 * parsing text with failures turned into a warning and false, shortening floats, and wiping
 * strings.
 */
#include "platform/core/Json.h"

#include "platform/core/Codec.h"

#include <charconv>

#include "platform/core/Log.h"

namespace ss::json_io {

std::string Trail::Describe() const {
  std::string out = describe_ ? describe_(owner_) : std::string(source_);
  if (steps_.empty()) return out;
  out += ": ";
  bool first = true;
  for (const Step& s : steps_) {
    if (s.isIndex) {
      out += '[' + std::to_string(s.index) + ']';
    } else {
      // Only a leading name goes without a dot: the steps 0 and id give "[0].id".
      if (!first) out += '.';
      out += s.name;
    }
    first = false;
  }
  return out;
}

void WipeStrings(nlohmann::json& value) {
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    // Overwritten before clear, which resets the length but need not erase the bytes.
    codec::SecureWipe(text.data(), text.size());
    text.clear();
  } else if (value.is_structured()) {
    for (auto& item : value) WipeStrings(item);
  }
}

void Warn(const Trail& trail, std::string_view message) {
  Log::Warning(trail.Describe() + " " + std::string(message));
}

void WarnMismatch(const Trail& trail, const char* actualType, const char* expected) {
  Log::Warning(trail.Describe() + " holds " + actualType + " where " + expected +
               " belongs; it keeps its value");
}

double FloatForJson(float value) {
  if (!std::isfinite(value)) return value;
  // Prints the shortest digits that identify the float, then reads them as a double. Widening 0.1f
  // directly would give 0.10000000149011612 instead of 0.1.
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  double out = value;
  std::from_chars(text, written.ptr, out);
  return out;
}

bool Parse(std::string_view text, nlohmann::json& out, std::string_view source) {
  try {
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
    return true;
  } catch (const nlohmann::json::exception& e) {
    Log::Warning(std::string(source) + " is not valid JSON: " + e.what());
    return false;
  }
}

}  // namespace ss::json_io

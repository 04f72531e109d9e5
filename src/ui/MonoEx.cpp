/*
 * Converts text to bytes, truth values and numbers. ToInt and ToFloat share Parse, which takes its
 * number type from the default and signals failure only by returning that default.
 */
#include "ui/MonoEx.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/base/Strings.h"
#include "platform/base/Utf8.h"

namespace ss::MonoEx {

std::vector<unsigned char> GetBytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string GetWithoutBOM(std::string_view text) {
  return std::string(utf8::StripByteOrderMark(text));
}

bool ToBoolean(std::string_view text) {
  return EqualsIgnoringCase(text, "true");
}

namespace {
// Surrounding white space and a leading "+" are allowed; anything else left over is not.
template <class T>
T Parse(std::string_view text, T defaultValue) {
  text = Trim(text);
  // std::from_chars itself accepts no leading "+".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check turns "12abc" into the default instead of 12; a number out of range for T sets
  // ec and gives the default too.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return defaultValue;
  return value;
}
}  // namespace

int ToInt(std::string_view text, int defaultValue) {
  return Parse(text, defaultValue);
}

float ToFloat(std::string_view text, float defaultValue) {
  return Parse(text, defaultValue);
}

}  // namespace ss::MonoEx

#include "ui/MonoEx.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/base/Utf8.h"

namespace ss::MonoEx {

namespace {
std::string_view Trim(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}
}  // namespace

std::vector<unsigned char> GetBytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string GetWithoutBOM(std::string_view text) {
  return std::string(utf8::StripByteOrderMark(text));
}

bool ToBoolean(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "true";
}

namespace {
// Surrounding white space and a leading "+" are allowed; anything else left over is not.
template <class T>
T Parse(std::string_view text, T defaultValue) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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

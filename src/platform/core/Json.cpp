#include "platform/core/Json.h"

#include "platform/codec/Codec.h"

#include <charconv>

#include "platform/base/Log.h"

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
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  double out = value;
  std::from_chars(text, written.ptr, out);
  return out;
}

namespace {

// Builds the document as the library's own reader does, and stops the parse at the first
// array or object that opens past the limit, so a deep text costs no more than its first
// kMaxDepth levels.
template <class J>
class LimitedSax {
 public:
  using number_integer_t = typename J::number_integer_t;
  using number_unsigned_t = typename J::number_unsigned_t;
  using number_float_t = typename J::number_float_t;
  using string_t = typename J::string_t;
  using binary_t = typename J::binary_t;

  explicit LimitedSax(J& out) : dom_(out, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
  bool string(string_t& v) { return dom_.string(v); }
  bool binary(binary_t& v) { return dom_.binary(v); }
  bool key(string_t& v) { return dom_.key(v); }
  bool start_object(std::size_t n) { return Open() && dom_.start_object(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  const std::string& error() const { return error_; }

 private:
  bool Open() {
    if (++depth_ <= kMaxDepth) return true;
    tooDeep_ = true;
    return false;
  }
  nlohmann::detail::json_sax_dom_parser<J> dom_;
  int depth_ = 0;
  bool tooDeep_ = false;
  std::string error_;
};

template <class J>
ParseOutcome ParseWithLimit(std::string_view text, J& out, bool comments, std::string* error) {
  J document;
  LimitedSax<J> sax(document);
  bool read = false;
  try {
    read = J::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true,
                        comments);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return ParseOutcome::NotJson;
  }
  if (sax.tooDeep()) {
    if (error) *error = TooDeepText();
    return ParseOutcome::TooDeep;
  }
  if (!read) {
    if (error) *error = sax.error().empty() ? "not JSON" : sax.error();
    return ParseOutcome::NotJson;
  }
  out = std::move(document);
  return ParseOutcome::Read;
}

}  // namespace

std::string TooDeepText() {
  return "nests arrays and objects deeper than " + std::to_string(kMaxDepth) + " levels; refused";
}

ParseOutcome ParseLimited(std::string_view text, nlohmann::json& out, bool comments,
                          std::string* error) {
  return ParseWithLimit(text, out, comments, error);
}

ParseOutcome ParseLimited(std::string_view text, nlohmann::ordered_json& out, bool comments,
                          std::string* error) {
  return ParseWithLimit(text, out, comments, error);
}

bool Parse(std::string_view text, nlohmann::json& out, std::string_view source) {
  std::string error;
  switch (ParseLimited(text, out, true, &error)) {
    case ParseOutcome::Read:
      return true;
    case ParseOutcome::TooDeep:
      Log::Warning(std::string(source) + " " + error);
      return false;
    case ParseOutcome::NotJson:
      break;
  }
  Log::Warning(std::string(source) + " is not valid JSON: " + error);
  return false;
}

}  // namespace ss::json_io

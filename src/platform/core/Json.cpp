/*
 * Wraps the nlohmann JSON library behind the engine's views, writers and documents. Text comes in
 * through ParseLimited, where a SAX handler counts nesting while the library builds a local value,
 * which is handed over only after a full read. Views and writers hold an untyped pointer into such
 * a value plus a flag for its kind, and each call casts back before touching it. WriteText goes
 * the other way: a callback fills a fresh value, which is then dumped as text.
 */
#include "platform/core/Json.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include "platform/codec/Codec.h"

#include "platform/base/Log.h"

namespace ss {

namespace {

// Calls f with the library's value a view or writer stands for (ordered or not).
template <class F>
decltype(auto) Visit(const void* node, bool ordered, F&& f) {
  // json and ordered_json are unrelated types, so the flag set by the constructor must match the
  // node; the wrong cast would be undefined behaviour.
  if (ordered) return f(*static_cast<const nlohmann::ordered_json*>(node));
  return f(*static_cast<const nlohmann::json*>(node));
}

template <class F>
decltype(auto) VisitMutable(void* node, bool ordered, F&& f) {
  if (ordered) return f(*static_cast<nlohmann::ordered_json*>(node));
  return f(*static_cast<nlohmann::json*>(node));
}

// asString returns a reference, so its empty answer needs a string that outlives the call.
const std::string& EmptyText() {
  static const std::string kEmpty;
  return kEmpty;
}

}  // namespace

// Defines one type question per line; `test` is an expression on `j`, the library's value. A view
// with no node answers false without reaching the library.
#define SS_JSON_ASK(name, test)                                                 \
  bool JsonView::name() const {                                                 \
    return node_ && Visit(node_, ordered_, [](const auto& j) { return test; }); \
  }
SS_JSON_ASK(isNull, j.is_null())
SS_JSON_ASK(isBool, j.is_boolean())
SS_JSON_ASK(isNumber, j.is_number())
SS_JSON_ASK(isNumberInteger, j.is_number_integer())
SS_JSON_ASK(isNumberUnsigned, j.is_number_unsigned())
SS_JSON_ASK(isNumberFloat, j.is_number_float())
SS_JSON_ASK(isString, j.is_string())
SS_JSON_ASK(isArray, j.is_array())
SS_JSON_ASK(isObject, j.is_object())
#undef SS_JSON_ASK

const char* JsonView::typeName() const {
  if (!node_) return "nothing";
  return Visit(node_, ordered_, [](const auto& j) { return j.type_name(); });
}

bool JsonView::asBool() const {
  return isBool() && Visit(node_, ordered_, [](const auto& j) { return j.template get<bool>(); });
}

int64_t JsonView::asInt() const {
  // The library throws when asked for a number from another type, so the check comes first. Any
  // number kind is converted: 3.7 gives 3.
  if (!isNumber()) return 0;
  return Visit(node_, ordered_, [](const auto& j) { return j.template get<int64_t>(); });
}

uint64_t JsonView::asUnsigned() const {
  if (!isNumber()) return 0;
  return Visit(node_, ordered_, [](const auto& j) { return j.template get<uint64_t>(); });
}

double JsonView::asDouble() const {
  if (!isNumber()) return 0;
  return Visit(node_, ordered_, [](const auto& j) { return j.template get<double>(); });
}

const std::string& JsonView::asString() const {
  if (!isString()) return EmptyText();
  // The spelled-out return type keeps this a reference into the document; a deduced one would copy
  // the string and leave the caller with a dangling reference.
  return Visit(node_, ordered_, [](const auto& j) -> const std::string& {
    return j.template get_ref<const std::string&>();
  });
}

size_t JsonView::size() const {
  if (!isArray() && !isObject()) return 0;
  return Visit(node_, ordered_, [](const auto& j) { return j.size(); });
}

JsonView JsonView::operator[](size_t index) const {
  // The library does not check the index of a const array, so the bound is tested here; past the
  // end gives an empty view.
  if (!isArray() || index >= size()) return {};
  return Visit(node_, ordered_, [&](const auto& j) { return JsonView(j[index]); });
}

JsonView JsonView::find(std::string_view key) const {
  if (!isObject()) return {};
  return Visit(node_, ordered_, [&](const auto& j) {
    auto it = j.find(key);
    return it == j.end() ? JsonView() : JsonView(*it);
  });
}

// Order follows the container: ordered_json keeps insertion order, while json sorts its members by
// key.
void JsonView::ForEachMember(FunctionRef<void(std::string_view, JsonView)> visit) const {
  if (!isObject()) return;
  Visit(node_, ordered_, [&](const auto& j) {
    for (auto it = j.begin(); it != j.end(); ++it) visit(it.key(), JsonView(it.value()));
  });
}

void JsonWriter::Null() {
  VisitMutable(node_, ordered_, [](auto& j) { j = nullptr; });
}

void JsonWriter::Bool(bool value) {
  VisitMutable(node_, ordered_, [&](auto& j) { j = value; });
}

void JsonWriter::Int(int64_t value) {
  VisitMutable(node_, ordered_, [&](auto& j) { j = value; });
}

void JsonWriter::Unsigned(uint64_t value) {
  VisitMutable(node_, ordered_, [&](auto& j) { j = value; });
}

void JsonWriter::Double(double value) {
  VisitMutable(node_, ordered_, [&](auto& j) { j = value; });
}

void JsonWriter::String(std::string_view value) {
  VisitMutable(node_, ordered_, [&](auto& j) { j = std::string(value); });
}

void JsonWriter::Object() {
  VisitMutable(node_, ordered_, [](auto& j) { j = std::remove_cvref_t<decltype(j)>::object(); });
}

JsonWriter JsonWriter::Member(std::string_view key) {
  // Indexing adds a null member when the key is new and returns the existing one otherwise. In an
  // ordered_json members sit in a vector, so adding another can move them and invalidate writers
  // handed out earlier.
  return VisitMutable(node_, ordered_, [&](auto& j) { return JsonWriter(j[std::string(key)]); });
}

void JsonWriter::Array() {
  VisitMutable(node_, ordered_, [](auto& j) { j = std::remove_cvref_t<decltype(j)>::array(); });
}

JsonWriter JsonWriter::Append() {
  return VisitMutable(node_, ordered_, [](auto& j) {
    // Growing the array may move its elements, so finish writing one element before appending the
    // next.
    j.push_back(nullptr);
    return JsonWriter(j.back());
  });
}

// These members are defined here because the header only declares the library's type, and
// unique_ptr needs it complete to delete it.
JsonDocument::JsonDocument() : value_(std::make_unique<nlohmann::json>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

json_io::ParseOutcome JsonDocument::Parse(std::string_view text, bool comments,
                                          std::string* error) {
  return json_io::ParseLimited(text, *value_, comments, error);
}

JsonView JsonDocument::root() const {
  // A document that was moved from holds no value and gives an empty view.
  return value_ ? JsonView(*value_) : JsonView();
}

void JsonDocument::WipeStrings() {
  if (value_) json_io::WipeStrings(*value_);
}

namespace json_io {

// Names are joined with dots and indexes attach directly: steps ads, zones, 2, id after source S
// give "S: ads.zones[2].id". With no steps the source stands alone.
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
    // The overwrite must come before clear, which only resets the length and would leave the
    // characters in the buffer.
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

// Goes through text because plain widening exposes the float's rounding: 0.1f would become
// 0.10000000149011612, whereas its shortest text "0.1" read as a double gives 0.1. Infinities and
// NaN pass through unchanged.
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
  // Open runs first, so a container past the limit is never started; returning false makes the
  // library stop parsing.
  bool start_object(std::size_t n) { return Open() && dom_.start_object(n); }
  bool end_object() {
    // Closing gives the level back, so the limit applies to containers open at once: [[],[]]
    // reaches depth 2, not 3.
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  // Keeps the message for ParseWithLimit and ends the parse instead of throwing.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  const std::string& error() const { return error_; }

 private:
  // With a limit of 64, the 64th nested level still opens and the 65th sets tooDeep_.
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
  // Parsing into a local value leaves the caller's untouched on every failure path.
  J document;
  LimitedSax<J> sax(document);
  bool read = false;
  try {
    // The `true` asks for the whole text to be consumed, so "1 2" is refused rather than read as
    // 1.
    read = J::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true,
                        comments);
  } catch (const std::exception& e) {
    // Any standard exception on the way, running out of memory included, is reported as NotJson.
    if (error) *error = e.what();
    return ParseOutcome::NotJson;
  }
  // Has to precede the check of `read`: a depth stop also makes it false and would pass for
  // malformed text.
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
      // TooDeepText is worded to follow the source name directly, unlike the library's message
      // below.
      Log::Warning(std::string(source) + " " + error);
      return false;
    case ParseOutcome::NotJson:
      break;
  }
  Log::Warning(std::string(source) + " is not valid JSON: " + error);
  return false;
}

bool ParseAndRead(std::string_view text, std::string_view source, FunctionRef<bool(JsonView)> read,
                  bool wipe) {
  nlohmann::json value;
  if (!Parse(text, value, source)) return false;
  // The view points into the local value, so `read` must copy what it wants to keep; a wipe
  // empties the strings right after it returns.
  bool result = read(JsonView(value));
  if (wipe) WipeStrings(value);
  return result;
}

std::string WriteText(FunctionRef<void(JsonWriter)> write, int indent, bool ascii) {
  nlohmann::ordered_json value;
  write(JsonWriter(value));
  // The replace handler substitutes invalid UTF-8, where the library's default would throw.
  return value.dump(indent, ' ', ascii, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace json_io

}  // namespace ss

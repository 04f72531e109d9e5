// JSON for every type that declares Fields(v), and for the value types fields are made of:
// bool, integers, float, double, std::string, enums (as their integer), std::vector, std::array,
// std::map<std::string, T>, std::optional (null when empty), glm vectors and quaternions as
// {"x","y","z","w"} objects, Rect as {"x","y","width","height"}, and records nested to any depth.
//
// Writing is compact and in declaration order. Reading is forgiving, because stored records
// outlive the code that wrote them: a missing member keeps the value the constructor gave it,
// an unknown member is ignored, and a member of the wrong JSON type keeps its value (with a
// warning naming it) while the other members still load. Text that is not JSON at all makes
// FromJson return false and leaves the record untouched. Nothing here throws to callers.
//
// Ref<T> fields only mean something inside prefabs and copies (see Prefab.h and FieldIO.h);
// in plain JSON they are written as null and ignored when read.
//
// The readers and writers see a document through the engine's JsonView and JsonWriter, whose
// bodies (in Json.cpp) are the only code that touches the JSON library's values; this header
// needs only the library's declarations, so game code never compiles the library's full
// header (scripts/check_includes.py fails when a game .cpp reaches it).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/Reflect.h"

namespace ss {

// A callable passed down a call and not kept: a pointer to it and a function that calls it.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>)
      FunctionRef(F&& f)  // NOLINT: made from any callable, like std::function
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}
  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

// One value of a parsed JSON document, read through the engine: game code sees this and never
// the JSON library itself. A view does not own its value; it lives while the document does.
// Reading a value as a type it does not hold gives that type's empty value.
class JsonView {
 public:
  JsonView() = default;  // no value: false, and every question answers "no"
  explicit JsonView(const nlohmann::json& value) : node_(&value) {}
  explicit JsonView(const nlohmann::ordered_json& value) : node_(&value), ordered_(true) {}
  explicit operator bool() const { return node_ != nullptr; }

  bool isNull() const;
  bool isBool() const;
  bool isNumber() const;
  bool isNumberInteger() const;   // a whole number, signed or not (as the library counts)
  bool isNumberUnsigned() const;  // a whole number read without a sign
  bool isNumberFloat() const;
  bool isString() const;
  bool isArray() const;
  bool isObject() const;
  // The JSON type's name for log lines: "null", "number", "string", ...
  const char* typeName() const;

  bool asBool() const;
  int64_t asInt() const;
  uint64_t asUnsigned() const;
  double asDouble() const;
  const std::string& asString() const;

  // Elements of an array, members of an object.
  size_t size() const;
  JsonView operator[](size_t index) const;
  // The member of an object named `key`; none when there is none or this is no object.
  JsonView find(std::string_view key) const;
  // Every member of an object, in the document's order.
  void ForEachMember(FunctionRef<void(std::string_view key, JsonView value)> visit) const;

 private:
  const void* node_ = nullptr;
  bool ordered_ = false;
};

// A value of a JSON document being built, written through the engine. Each call replaces the
// value; Member and Append give the writer of a part, to be written before the next part is
// made (a writer does not outlive the next change to its parent).
class JsonWriter {
 public:
  explicit JsonWriter(nlohmann::json& value) : node_(&value) {}
  explicit JsonWriter(nlohmann::ordered_json& value) : node_(&value), ordered_(true) {}

  void Null();
  void Bool(bool value);
  void Int(int64_t value);
  void Unsigned(uint64_t value);
  void Double(double value);
  void String(std::string_view value);
  // An empty object, and the writer of its member `key` (made null when new).
  void Object();
  JsonWriter Member(std::string_view key);
  // An empty array, and the writer of a new null element at its end.
  void Array();
  JsonWriter Append();

 private:
  void* node_;
  bool ordered_ = false;
};

namespace json_io {
enum class ParseOutcome { Read, NotJson, TooDeep };
}  // namespace json_io

// A parsed JSON document owned by the engine, for game code that reads a document itself.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  // Parses as json_io::ParseLimited does; the document is unchanged unless Read.
  json_io::ParseOutcome Parse(std::string_view text, bool comments = false,
                              std::string* error = nullptr);
  JsonView root() const;
  // Empties every text of the document in place (overwriting the bytes first).
  void WipeStrings();

 private:
  std::unique_ptr<nlohmann::json> value_;
};

namespace json_io {

// Where a reader is inside a document, for log lines: "Configs/PimConfig: ads.zones[2].id".
class Trail {
 public:
  explicit Trail(std::string_view source) : source_(source) {}
  // A source named only when a log line needs it: describe(owner) gives the text.
  Trail(const void* owner, std::string (*describe)(const void*))
      : owner_(owner), describe_(describe) {}
  void Push(std::string_view name) { steps_.push_back({name, 0, false}); }
  void Push(size_t index) { steps_.push_back({{}, index, true}); }
  void Pop() { steps_.pop_back(); }
  std::string Describe() const;

 private:
  struct Step {
    std::string_view name;
    size_t index;
    bool isIndex;
  };
  std::string_view source_;
  const void* owner_ = nullptr;
  std::string (*describe_)(const void*) = nullptr;
  std::vector<Step> steps_;
};

// Logs a warning about the value at the trail's position.
void Warn(const Trail& trail, std::string_view message);
// Logs that the value at the trail's position has the wrong JSON type and was not used.
void WarnMismatch(const Trail& trail, const char* actualType, const char* expected);

// A float as the double whose shortest text is the float's shortest text, so 0.1f is written
// as 0.1 and reads back as exactly 0.1f.
double FloatForJson(float value);

// Arrays and objects nested deeper than this are refused wherever text is parsed: the
// deepest packaged asset nests 16 levels, and a document of 60,000 nested brackets would
// otherwise overflow the stack when it is written out or walked.
inline constexpr int kMaxDepth = 64;

// The one parser of outside text: reads `text` into `out`, refusing it (before any of it is
// built) when it nests deeper than kMaxDepth. `error`, when given, receives why the text was
// refused; for NotJson that quotes a little of the text. `out` is untouched unless Read.
ParseOutcome ParseLimited(std::string_view text, nlohmann::json& out, bool comments = false,
                          std::string* error = nullptr);
ParseOutcome ParseLimited(std::string_view text, nlohmann::ordered_json& out, bool comments = false,
                          std::string* error = nullptr);
// The log line's words for a refused depth.
std::string TooDeepText();

// Parses text (comments allowed, for hand-written assets); logs and returns false when it is
// not JSON or nests deeper than kMaxDepth.
bool Parse(std::string_view text, nlohmann::json& out, std::string_view source);

// Empties every text of a parsed document in place (overwriting the bytes first).
void WipeStrings(nlohmann::json& value);

// Parses text as Parse does and, when it is JSON, hands its value to `read`; false (logged)
// when it is not JSON, else what `read` returns. `wipe`: the document's texts are wiped after
// the read (they hold secrets).
bool ParseAndRead(std::string_view text, std::string_view source, FunctionRef<bool(JsonView)> read,
                  bool wipe = false);
// Builds a document (members in the order written) with `write` and gives its text: compact
// when `indent` is negative, ASCII only when `ascii`; text that is not valid UTF-8 is written
// with replacement characters.
std::string WriteText(FunctionRef<void(JsonWriter)> write, int indent, bool ascii);

// Plain JSON: references are not written and not read.
struct NoRefs {};

template <class T>
inline constexpr bool kUnsupported = false;

// What a field of type T expects, for log lines.
template <class T>
constexpr const char* Expected() {
  using namespace reflect;
  if constexpr (std::is_same_v<T, bool>)
    return "true or false";
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    return "a whole number in range";
  else if constexpr (std::is_floating_point_v<T>)
    return "a finite number";
  else if constexpr (std::is_same_v<T, std::string>)
    return "text";
  else if constexpr (IsVector<T>::value || IsStdArray<T>::value)
    return "an array";
  else if constexpr (IsOptional<T>::value)
    return Expected<typename T::value_type>();
  else if constexpr (IsRef<T>::value)
    return "a reference such as \"@Panel/Start:Button\", or null";
  else if constexpr (IsGlmVec<T>::value || IsGlmQuat<T>::value)
    return "an object of x, y, z, w numbers";
  else
    return "an object";
}

template <class T, class Refs>
void WriteValue(JsonWriter out, const T& value, Refs& refs);
template <class T, class Refs>
bool ReadValue(JsonView in, T& value, Refs& refs, Trail& trail);

// The member that holds a field. A component record keeps "type" (the component's type name)
// and "$id" for itself, so fields of those names go under "type_" and "$id_" there.
inline std::string MemberName(std::string_view field, bool componentRecord) {
  if (componentRecord && (field == "type" || field == "$id")) return std::string(field) + "_";
  return std::string(field);
}

template <class T, class Refs>
void WriteRecord(JsonWriter out, const T& record, Refs& refs, bool componentRecord = false) {
  out.Object();
  ForEachField(record, [&](std::string_view name, const auto& field) {
    WriteValue(out.Member(MemberName(name, componentRecord)), field, refs);
  });
}

// Reads one value found at the trail's current position; a value of the wrong type is logged
// and leaves the field as it was.
template <class T, class Refs>
void ReadInto(JsonView in, T& field, Refs& refs, Trail& trail) {
  if (!ReadValue(in, field, refs, trail)) WarnMismatch(trail, in.typeName(), Expected<T>());
}

// Sets the record's fields from the members of `in` that name them; false when `in` is not
// an object (the record is then untouched).
template <class T, class Refs>
bool ReadRecord(JsonView in, T& record, Refs& refs, Trail& trail, bool componentRecord = false) {
  if (!in.isObject()) return false;
  ForEachField(record, [&](std::string_view name, auto& field) {
    JsonView member = in.find(MemberName(name, componentRecord));
    if (!member) return;
    trail.Push(name);
    ReadInto(member, field, refs, trail);
    trail.Pop();
  });
  return true;
}

template <class I>
bool ReadInteger(JsonView in, I& out) {
  if (in.isNumberUnsigned()) {
    uint64_t u = in.asUnsigned();
    if (!std::in_range<I>(u)) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (in.isNumberInteger()) {
    int64_t s = in.asInt();
    if (!std::in_range<I>(s)) return false;
    out = static_cast<I>(s);
    return true;
  }
  if (in.isNumberFloat()) {
    // Whole numbers written by a tool that only knows doubles ("3.0").
    double d = in.asDouble();
    if (!(std::fabs(d) < 9007199254740992.0) || d != std::trunc(d)) return false;
    auto s = static_cast<int64_t>(d);
    if (!std::in_range<I>(s)) return false;
    out = static_cast<I>(s);
    return true;
  }
  return false;
}

template <class F>
bool ReadFloating(JsonView in, F& out) {
  if (!in.isNumber()) return false;
  double d = in.asDouble();
  if (!std::isfinite(d)) return false;
  if constexpr (std::is_same_v<F, float>)
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<F>(d);
  return true;
}

template <class S>
void WriteScalar(JsonWriter out, S value) {
  if constexpr (std::is_same_v<S, bool>)
    out.Bool(value);
  else if constexpr (std::is_same_v<S, float>)
    out.Double(FloatForJson(value));
  else if constexpr (std::is_floating_point_v<S>)
    out.Double(static_cast<double>(value));
  else if constexpr (std::is_signed_v<S>)
    out.Int(static_cast<int64_t>(value));
  else
    out.Unsigned(static_cast<uint64_t>(value));
}

template <class S>
bool ReadScalar(JsonView in, S& value) {
  if constexpr (std::is_floating_point_v<S>)
    return ReadFloating(in, value);
  else if constexpr (std::is_same_v<S, bool>)
    return in.isBool() ? (value = in.asBool(), true) : false;
  else
    return ReadInteger(in, value);
}

// Vectors and quaternions: named axes; an array of numbers is accepted too. Axes that are
// missing keep their value.
template <class V>
bool ReadAxes(JsonView in, V& value, int count, Trail& trail) {
  if (in.isArray()) {
    for (int i = 0; i < count && i < static_cast<int>(in.size()); ++i) {
      trail.Push(static_cast<size_t>(i));
      JsonView axis = in[static_cast<size_t>(i)];
      if (!ReadScalar(axis, value[i])) WarnMismatch(trail, axis.typeName(), "a number");
      trail.Pop();
    }
    return true;
  }
  if (!in.isObject()) return false;
  for (int i = 0; i < count; ++i) {
    JsonView axis = in.find(reflect::kAxisNames[i]);
    if (!axis) continue;
    trail.Push(reflect::kAxisNames[i]);
    if (!ReadScalar(axis, value[i])) WarnMismatch(trail, axis.typeName(), "a number");
    trail.Pop();
  }
  return true;
}

template <class T, class Refs>
void WriteValue(JsonWriter out, const T& value, Refs& refs) {
  using namespace reflect;
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T>) {
    WriteScalar(out, value);
  } else if constexpr (std::is_enum_v<T>) {
    WriteScalar(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.String(value);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    out.Array();
    for (const auto& item : value)
      WriteValue(out.Append(), static_cast<const typename T::value_type&>(item), refs);
  } else if constexpr (IsStringMap<T>::value) {
    out.Object();
    for (const auto& [key, item] : value) WriteValue(out.Member(key), item, refs);
  } else if constexpr (IsOptional<T>::value) {
    if (value)
      WriteValue(out, *value, refs);
    else
      out.Null();
  } else if constexpr (IsRef<T>::value) {
    if constexpr (std::is_same_v<Refs, NoRefs>)
      out.Null();
    else
      refs.WriteRef(out, value);
  } else if constexpr (IsGlmVec<T>::value) {
    out.Object();
    for (int i = 0; i < IsGlmVec<T>::length; ++i) WriteScalar(out.Member(kAxisNames[i]), value[i]);
  } else if constexpr (IsGlmQuat<T>::value) {
    out.Object();
    WriteScalar(out.Member("x"), value.x);
    WriteScalar(out.Member("y"), value.y);
    WriteScalar(out.Member("z"), value.z);
    WriteScalar(out.Member("w"), value.w);
  } else if constexpr (std::is_same_v<T, Rect>) {
    out.Object();
    WriteScalar(out.Member("x"), value.x);
    WriteScalar(out.Member("y"), value.y);
    WriteScalar(out.Member("width"), value.width);
    WriteScalar(out.Member("height"), value.height);
  } else if constexpr (HasFields<T>) {
    WriteRecord(out, value, refs);
  } else {
    static_assert(kUnsupported<T>, "this type has no JSON form; give it Fields(v)");
  }
}

template <class T, class Refs>
bool ReadValue(JsonView in, T& value, Refs& refs, Trail& trail) {
  using namespace reflect;
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T>) {
    return ReadScalar(in, value);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!ReadInteger(in, raw)) return false;
    value = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!in.isString()) return false;
    value = in.asString();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!in.isArray()) return false;
    using Item = typename T::value_type;
    T items;
    items.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      Item item{};
      trail.Push(i);
      ReadInto(in[i], item, refs, trail);
      trail.Pop();
      items.push_back(std::move(item));
    }
    value = std::move(items);
    return true;
  } else if constexpr (IsStdArray<T>::value) {
    if (!in.isArray()) return false;
    for (size_t i = 0; i < value.size() && i < in.size(); ++i) {
      trail.Push(i);
      ReadInto(in[i], value[i], refs, trail);
      trail.Pop();
    }
    return true;
  } else if constexpr (IsStringMap<T>::value) {
    if (!in.isObject()) return false;
    T items;
    in.ForEachMember([&](std::string_view key, JsonView member) {
      typename T::mapped_type item{};
      trail.Push(key);
      ReadInto(member, item, refs, trail);
      trail.Pop();
      items.emplace(std::string(key), std::move(item));
    });
    value = std::move(items);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (in.isNull()) {
      value.reset();
      return true;
    }
    typename T::value_type item = value ? *value : typename T::value_type{};
    if (!ReadValue(in, item, refs, trail)) return false;
    value = std::move(item);
    return true;
  } else if constexpr (IsRef<T>::value) {
    if constexpr (std::is_same_v<Refs, NoRefs>)
      return true;
    else
      return refs.ReadRef(in, value, trail);
  } else if constexpr (IsGlmVec<T>::value) {
    return ReadAxes(in, value, IsGlmVec<T>::length, trail);
  } else if constexpr (IsGlmQuat<T>::value) {
    // glm keeps w first in memory; read through the named members.
    typename T::value_type axes[4] = {value.x, value.y, value.z, value.w};
    if (!ReadAxes(in, axes, 4, trail)) return false;
    value = T(axes[3], axes[0], axes[1], axes[2]);
    return true;
  } else if constexpr (std::is_same_v<T, Rect>) {
    if (!in.isObject()) return false;
    const char* names[4] = {"x", "y", "width", "height"};
    float* slots[4] = {&value.x, &value.y, &value.width, &value.height};
    for (int i = 0; i < 4; ++i) {
      JsonView member = in.find(names[i]);
      if (!member) continue;
      trail.Push(names[i]);
      if (!ReadScalar(member, *slots[i])) WarnMismatch(trail, member.typeName(), "a number");
      trail.Pop();
    }
    return true;
  } else if constexpr (HasFields<T>) {
    return ReadRecord(in, value, refs, trail);
  } else {
    static_assert(kUnsupported<T>, "this type has no JSON form; give it Fields(v)");
    return false;
  }
}

}  // namespace json_io

// The JSON value of a record (or any supported value), members in declaration order. For the
// engine's own files, which include the library's header (J is complete there).
template <class T, class J = nlohmann::ordered_json>
J ToJsonValue(const T& value) {
  J out;
  json_io::NoRefs refs;
  json_io::WriteValue(JsonWriter(out), value, refs);
  return out;
}

// Compact JSON text. Text that is not valid UTF-8 is written with replacement characters.
template <class T>
std::string ToJson(const T& value) {
  json_io::NoRefs refs;
  return json_io::WriteText([&](JsonWriter out) { json_io::WriteValue(out, value, refs); }, -1,
                            false);
}

// Compact JSON text in ASCII only: every other character written as a \u escape.
template <class T>
std::string ToAsciiJson(const T& value) {
  json_io::NoRefs refs;
  return json_io::WriteText([&](JsonWriter out) { json_io::WriteValue(out, value, refs); }, -1,
                            true);
}

// Indented JSON text, for debug dumps and files meant to be read by people.
template <class T>
std::string ToJsonPretty(const T& value, int indent = 2) {
  json_io::NoRefs refs;
  return json_io::WriteText([&](JsonWriter out) { json_io::WriteValue(out, value, refs); }, indent,
                            false);
}

// Reads a JSON value into `out` as described at the top. False (with a warning) when the
// value is of the wrong kind for T altogether; `out` is then untouched. `source` names the
// document in log lines.
template <class T>
bool FromJson(JsonView value, T& out, std::string_view source = "JSON") {
  json_io::NoRefs refs;
  json_io::Trail trail(source);
  try {
    if (json_io::ReadValue(value, out, refs, trail)) return true;
    json_io::WarnMismatch(trail, value.typeName(), json_io::Expected<T>());
  } catch (const std::exception& e) {
    json_io::Warn(trail, std::string("could not be read: ") + e.what());
  }
  return false;
}

// The same for a value of the library's, in the engine's own files and tests.
template <class J, class T>
requires(
    std::is_same_v<J, nlohmann::json> ||
    std::is_same_v<J, nlohmann::ordered_json>) bool FromJson(const J& value, T& out,
                                                             std::string_view source = "JSON") {
  return FromJson(JsonView(value), out, source);
}

// Parses text and reads it into `out`. Malformed text is logged, returns false and leaves
// `out` as it was.
template <class T>
bool FromJson(std::string_view text, T& out, std::string_view source = "JSON") {
  return json_io::ParseAndRead(text, source,
                               [&](JsonView value) { return FromJson(value, out, source); });
}

// Reads a record that holds secrets (keys, salts) from text like FromJson, then wipes every
// text of the parsed document, so the secrets do not linger in freed memory.
template <class T>
bool FromSecretJson(std::string_view text, T& out, std::string_view source) {
  return json_io::ParseAndRead(
      text, source, [&](JsonView value) { return FromJson(value, out, source); }, true);
}

// Reads the object member `member` of the JSON object in `text` into `out`. False, with
// nothing logged but the reader's own warnings (and a line for text nested too deep), when
// the text is not JSON, not an object, or has no such member holding an object; `out` is
// then untouched.
template <class T>
bool FromJsonMember(std::string_view text, std::string_view member, T& out,
                    std::string_view source) {
  JsonDocument document;
  if (document.Parse(text) == json_io::ParseOutcome::TooDeep)
    json_io::Warn(json_io::Trail(source), json_io::TooDeepText());
  JsonView found = document.root().find(member);
  if (!found.isObject()) return false;
  return FromJson(found, out, source);
}

}  // namespace ss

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
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Reflect.h"

namespace ss {

namespace json_io {

template <class J>
inline constexpr bool IsJson = nlohmann::detail::is_basic_json<std::remove_cvref_t<J>>::value;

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

enum class ParseOutcome { Read, NotJson, TooDeep };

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

template <class J, class T, class Refs>
void WriteValue(J& out, const T& value, Refs& refs);
template <class J, class T, class Refs>
bool ReadValue(const J& in, T& value, Refs& refs, Trail& trail);

// The member that holds a field. A component record keeps "type" (the component's type name)
// and "$id" for itself, so fields of those names go under "type_" and "$id_" there.
inline std::string MemberName(std::string_view field, bool componentRecord) {
  if (componentRecord && (field == "type" || field == "$id")) return std::string(field) + "_";
  return std::string(field);
}

template <class J, class T, class Refs>
void WriteRecord(J& out, const T& record, Refs& refs, bool componentRecord = false) {
  out = J::object();
  ForEachField(record, [&](std::string_view name, const auto& field) {
    WriteValue(out[MemberName(name, componentRecord)], field, refs);
  });
}

// Reads one value found at the trail's current position; a value of the wrong type is logged
// and leaves the field as it was.
template <class J, class T, class Refs>
void ReadInto(const J& in, T& field, Refs& refs, Trail& trail) {
  if (!ReadValue(in, field, refs, trail)) WarnMismatch(trail, in.type_name(), Expected<T>());
}

// Sets the record's fields from the members of `in` that name them; false when `in` is not
// an object (the record is then untouched).
template <class J, class T, class Refs>
bool ReadRecord(const J& in, T& record, Refs& refs, Trail& trail, bool componentRecord = false) {
  if (!in.is_object()) return false;
  ForEachField(record, [&](std::string_view name, auto& field) {
    auto it = in.find(MemberName(name, componentRecord));
    if (it == in.end()) return;
    trail.Push(name);
    ReadInto(*it, field, refs, trail);
    trail.Pop();
  });
  return true;
}

template <class I, class J>
bool ReadInteger(const J& in, I& out) {
  if (in.is_number_unsigned()) {
    auto u = in.template get<uint64_t>();
    if (!std::in_range<I>(u)) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (in.is_number_integer()) {
    auto s = in.template get<int64_t>();
    if (!std::in_range<I>(s)) return false;
    out = static_cast<I>(s);
    return true;
  }
  if (in.is_number_float()) {
    // Whole numbers written by a tool that only knows doubles ("3.0").
    double d = in.template get<double>();
    if (!(std::fabs(d) < 9007199254740992.0) || d != std::trunc(d)) return false;
    auto s = static_cast<int64_t>(d);
    if (!std::in_range<I>(s)) return false;
    out = static_cast<I>(s);
    return true;
  }
  return false;
}

template <class F, class J>
bool ReadFloating(const J& in, F& out) {
  if (!in.is_number()) return false;
  double d = in.template get<double>();
  if (!std::isfinite(d)) return false;
  if constexpr (std::is_same_v<F, float>)
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<F>(d);
  return true;
}

template <class J, class S>
void WriteScalar(J& out, S value) {
  if constexpr (std::is_same_v<S, float>)
    out = FloatForJson(value);
  else
    out = value;
}

template <class J, class S>
bool ReadScalar(const J& in, S& value) {
  if constexpr (std::is_floating_point_v<S>)
    return ReadFloating(in, value);
  else if constexpr (std::is_same_v<S, bool>)
    return in.is_boolean() ? (value = in.template get<bool>(), true) : false;
  else
    return ReadInteger(in, value);
}

// Vectors and quaternions: named axes; an array of numbers is accepted too. Axes that are
// missing keep their value.
template <class J, class V>
bool ReadAxes(const J& in, V& value, int count, Trail& trail) {
  if (in.is_array()) {
    for (int i = 0; i < count && i < static_cast<int>(in.size()); ++i) {
      trail.Push(static_cast<size_t>(i));
      if (!ReadScalar(in[i], value[i])) WarnMismatch(trail, in[i].type_name(), "a number");
      trail.Pop();
    }
    return true;
  }
  if (!in.is_object()) return false;
  for (int i = 0; i < count; ++i) {
    auto it = in.find(reflect::kAxisNames[i]);
    if (it == in.end()) continue;
    trail.Push(reflect::kAxisNames[i]);
    if (!ReadScalar(*it, value[i])) WarnMismatch(trail, it->type_name(), "a number");
    trail.Pop();
  }
  return true;
}

template <class J, class T, class Refs>
void WriteValue(J& out, const T& value, Refs& refs) {
  using namespace reflect;
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T>) {
    WriteScalar(out, value);
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    out = J::array();
    for (const auto& item : value) {
      J element;
      WriteValue(element, static_cast<const typename T::value_type&>(item), refs);
      out.push_back(std::move(element));
    }
  } else if constexpr (IsStringMap<T>::value) {
    out = J::object();
    for (const auto& [key, item] : value) WriteValue(out[key], item, refs);
  } else if constexpr (IsOptional<T>::value) {
    if (value)
      WriteValue(out, *value, refs);
    else
      out = nullptr;
  } else if constexpr (IsRef<T>::value) {
    if constexpr (std::is_same_v<Refs, NoRefs>)
      out = nullptr;
    else
      refs.WriteRef(out, value);
  } else if constexpr (IsGlmVec<T>::value) {
    out = J::object();
    for (int i = 0; i < IsGlmVec<T>::length; ++i) WriteScalar(out[kAxisNames[i]], value[i]);
  } else if constexpr (IsGlmQuat<T>::value) {
    out = J::object();
    WriteScalar(out["x"], value.x);
    WriteScalar(out["y"], value.y);
    WriteScalar(out["z"], value.z);
    WriteScalar(out["w"], value.w);
  } else if constexpr (std::is_same_v<T, Rect>) {
    out = J::object();
    WriteScalar(out["x"], value.x);
    WriteScalar(out["y"], value.y);
    WriteScalar(out["width"], value.width);
    WriteScalar(out["height"], value.height);
  } else if constexpr (HasFields<T>) {
    WriteRecord(out, value, refs);
  } else {
    static_assert(kUnsupported<T>, "this type has no JSON form; give it Fields(v)");
  }
}

template <class J, class T, class Refs>
bool ReadValue(const J& in, T& value, Refs& refs, Trail& trail) {
  using namespace reflect;
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T>) {
    return ReadScalar(in, value);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!ReadInteger(in, raw)) return false;
    value = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!in.is_string()) return false;
    value = in.template get<std::string>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!in.is_array()) return false;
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
    if (!in.is_array()) return false;
    for (size_t i = 0; i < value.size() && i < in.size(); ++i) {
      trail.Push(i);
      ReadInto(in[i], value[i], refs, trail);
      trail.Pop();
    }
    return true;
  } else if constexpr (IsStringMap<T>::value) {
    if (!in.is_object()) return false;
    T items;
    for (auto it = in.begin(); it != in.end(); ++it) {
      typename T::mapped_type item{};
      trail.Push(std::string_view(it.key()));
      ReadInto(it.value(), item, refs, trail);
      trail.Pop();
      items.emplace(it.key(), std::move(item));
    }
    value = std::move(items);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (in.is_null()) {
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
    if (!in.is_object()) return false;
    const char* names[4] = {"x", "y", "width", "height"};
    float* slots[4] = {&value.x, &value.y, &value.width, &value.height};
    for (int i = 0; i < 4; ++i) {
      auto it = in.find(names[i]);
      if (it == in.end()) continue;
      trail.Push(names[i]);
      if (!ReadScalar(*it, *slots[i])) WarnMismatch(trail, it->type_name(), "a number");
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

// The JSON value of a record (or any supported value), members in declaration order.
template <class T>
nlohmann::ordered_json ToJsonValue(const T& value) {
  nlohmann::ordered_json out;
  json_io::NoRefs refs;
  json_io::WriteValue(out, value, refs);
  return out;
}

// Compact JSON text. Text that is not valid UTF-8 is written with replacement characters.
template <class T>
std::string ToJson(const T& value) {
  return ToJsonValue(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Compact JSON text in ASCII only: every other character written as a \u escape.
template <class T>
std::string ToAsciiJson(const T& value) {
  return ToJsonValue(value).dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

// Indented JSON text, for debug dumps and files meant to be read by people.
template <class T>
std::string ToJsonPretty(const T& value, int indent = 2) {
  return ToJsonValue(value).dump(indent, ' ', false,
                                 nlohmann::ordered_json::error_handler_t::replace);
}

// Reads a JSON value into `out` as described at the top. False (with a warning) when the
// value is of the wrong kind for T altogether; `out` is then untouched. `source` names the
// document in log lines.
template <class J, class T>
requires json_io::IsJson<J>
bool FromJson(const J& value, T& out, std::string_view source = "JSON") {
  json_io::NoRefs refs;
  json_io::Trail trail(source);
  try {
    if (json_io::ReadValue(value, out, refs, trail)) return true;
    json_io::WarnMismatch(trail, value.type_name(), json_io::Expected<T>());
  } catch (const std::exception& e) {
    json_io::Warn(trail, std::string("could not be read: ") + e.what());
  }
  return false;
}

// Parses text and reads it into `out`. Malformed text is logged, returns false and leaves
// `out` as it was.
template <class T>
bool FromJson(std::string_view text, T& out, std::string_view source = "JSON") {
  nlohmann::json value;
  if (!json_io::Parse(text, value, source)) return false;
  return FromJson(value, out, source);
}

namespace json_io {
// Empties every text of a parsed document in place (overwriting the bytes first).
void WipeStrings(nlohmann::json& value);
}  // namespace json_io

// Reads a record that holds secrets (keys, salts) from text like FromJson, then wipes every
// text of the parsed document, so the secrets do not linger in freed memory.
template <class T>
bool FromSecretJson(std::string_view text, T& out, std::string_view source) {
  nlohmann::json value;
  if (!json_io::Parse(text, value, source)) return false;
  bool read = FromJson(value, out, source);
  json_io::WipeStrings(value);
  return read;
}

// Reads the object member `member` of the JSON object in `text` into `out`. False, with
// nothing logged but the reader's own warnings (and a line for text nested too deep), when
// the text is not JSON, not an object, or has no such member holding an object; `out` is
// then untouched.
template <class T>
bool FromJsonMember(std::string_view text, std::string_view member, T& out,
                    std::string_view source) {
  nlohmann::json document;
  if (json_io::ParseLimited(text, document) == json_io::ParseOutcome::TooDeep)
    json_io::Warn(json_io::Trail(source), json_io::TooDeepText());
  if (!document.is_object()) return false;
  auto it = document.find(member);
  if (it == document.end() || !it->is_object()) return false;
  return FromJson(*it, out, source);
}

}  // namespace ss

// A readable dump of any value for the log: "[null]" for nothing, "[text]" for enumerations,
// numbers and texts, "{a, b}" for collections and "{name: value, ...}" for records, `levels`
// records deep. A dump of 101 characters or more starts on a new line.
#pragma once

#include <fmt/format.h>

#include <string>
#include <type_traits>

#include "platform/core/Reflect.h"
#include "platform/core/TypeRegistry.h"

namespace ss::DebugEx {

// Bit flags for `memberTypes`. Dump tests only Field, and only for records: without that bit a
// record prints as "{}", whatever `levels` is.
enum MemberTypes { Field = 2, Property = 4 };

namespace detail {

template <class T>
std::string Dump(const T& value, int memberTypes, int levels);

template <class T>
std::string Scalar(const T& value) {
  // bool is also an arithmetic type, so it is picked out first to print "[True]" rather than the
  // formatter's "true". Enumerations print their underlying number, not a name.
  if constexpr (std::is_same_v<T, bool>)
    return value ? "[True]" : "[False]";
  else if constexpr (std::is_enum_v<T>)
    return fmt::format("[{}]", static_cast<std::underlying_type_t<T>>(value));
  else
    return fmt::format("[{}]", value);
}

template <class T>
std::string Dump(const T& value, int memberTypes, int levels) {
  using namespace reflect;
  // The order of the branches matters: a character pointer converts to a string view, so it is
  // taken here as text and never reaches the pointer branch, which would show just one character.
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                std::is_convertible_v<T, std::string_view>) {
    return Scalar(value);
  } else if constexpr (IsOptional<T>::value) {
    return value ? Dump(*value, memberTypes, levels) : std::string("[null]");
  } else if constexpr (IsRef<T>::value || std::is_pointer_v<T>) {
    // Following a pointer costs no level. A chain of records pointing at each other still ends,
    // because each record on the way uses one up.
    if (!value) return "[null]";
    return Dump(*value, memberTypes, levels);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    // Elements get the same `levels` as the collection, so a list of records at level 1 still
    // shows each record's fields.
    std::string out = "{";
    for (size_t i = 0; i < value.size(); ++i)
      out += (i ? ", " : "") + Dump(value[i], memberTypes, levels);
    return out + "}";
  } else if constexpr (IsStringMap<T>::value) {
    std::string out = "{";
    bool first = true;
    for (auto& [k, v] : value) {
      out += (first ? "" : ", ") + k + ": " + Dump(v, memberTypes, levels);
      first = false;
    }
    return out + "}";
  } else if constexpr (IsGlmVec<T>::value) {
    std::string out = "(";
    // The round brackets set vectors apart from collections: 1.5 and 2.5 give "[(1.5, 2.5)]".
    for (int i = 0; i < IsGlmVec<T>::length; ++i)
      out += fmt::format("{}{}", i ? ", " : "", value[i]);
    return "[" + out + ")]";
  } else if constexpr (HasFields<T>) {
    // Levels are spent here alone. With `levels` 1, a record holding a = 1 and a nested record b
    // prints "{a: [1], b: {}}".
    if (levels <= 0 || !(memberTypes & Field)) return "{}";
    std::string out = "{";
    bool first = true;
    ForEachField(value, [&](std::string_view name, const auto& field) {
      out += fmt::format("{}{}: {}", first ? "" : ", ", name, Dump(field, memberTypes, levels - 1));
      first = false;
    });
    return out + "}";
  } else {
    return "[" + TypeRegistry::SimpleName(typeid(T)) + "]";
  }
}

}  // namespace detail

template <class T>
std::string GetStringDebug(const T& value, int memberTypes = Field | Property, int levels = 1) {
  std::string text = detail::Dump(value, memberTypes, levels);
  // The limit counts bytes, not characters on screen: 100 stay on the line, 101 move to a new one.
  return text.size() >= 101 ? "\n" + text : text;
}

}  // namespace ss::DebugEx

// Field reflection. A stored or authored type lists its fields once, in declaration order:
//   template <class V> void Fields(V& v) { v("sessions", sessions); v("level", level); }
// (a derived type calls Base::Fields(v) first). JSON, prefab loading, cloning, debug dumps
// and validation are all visitors over that one list.
#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

namespace ss {

namespace reflect {

// A visitor that accepts any field; only used to detect Fields(v).
struct AnyFieldProbe {
  template <class F>
  void operator()(std::string_view, F&) {}
};

template <class T>
concept HasFields = requires(T& t, AnyFieldProbe& v) {
  t.Fields(v);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, T, Q>> : std::true_type {
  static constexpr int length = L;
  using Scalar = T;
};

template <class T>
struct IsGlmQuat : std::false_type {};
template <class T, glm::qualifier Q>
struct IsGlmQuat<glm::qua<T, Q>> : std::true_type {};

// Component names of vectors and quaternions as they appear in records.
inline constexpr const char* kAxisNames[4] = {"x", "y", "z", "w"};

}  // namespace reflect

// Calls visit(name, field) for each declared field of `record`, in declaration order.
template <class T, class F>
requires reflect::HasFields<T>
void ForEachField(T& record, F&& visit) {
  record.Fields(visit);
}

// The same over a const record; the visitor sees const fields.
template <class T, class F>
requires reflect::HasFields<T>
void ForEachField(const T& record, F&& visit) {
  auto constView = [&visit](std::string_view name, auto& field) {
    const auto& view = field;
    visit(name, view);
  };
  // Fields is not const because readers use it too; this visitor only reads.
  const_cast<T&>(record).Fields(constView);
}

// The declared field names of T, in order (for validation and debug tools).
template <class T>
requires(reflect::HasFields<T>&& std::is_default_constructible_v<T>)
    std::vector<std::string> FieldNames() {
  T probe{};
  std::vector<std::string> names;
  ForEachField(probe, [&names](std::string_view name, auto&) { names.emplace_back(name); });
  return names;
}

}  // namespace ss

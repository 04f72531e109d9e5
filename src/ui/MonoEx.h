// Text and list helpers used all over the game.
#pragma once

#include <climits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace ss::MonoEx {

inline bool IsNullOrEmpty(std::string_view text) {
  return text.empty();
}
inline bool HasContent(std::string_view text) {
  return !text.empty();
}
inline bool HasContent(std::string_view text, size_t minLength) {
  return !text.empty() && text.size() >= minLength;
}
// UTF-8 bytes of the text.
std::vector<unsigned char> GetBytes(std::string_view text);
// The text without a leading UTF-8 byte-order mark.
std::string GetWithoutBOM(std::string_view text);
// True exactly when the lower-cased text is "true".
bool ToBoolean(std::string_view text);
// Empty or unparsable text gives the default; surrounding white space is allowed.
int ToInt(std::string_view text, int defaultValue = 0);
float ToFloat(std::string_view text, float defaultValue = 0);

template <class T>
bool HasItem(const std::vector<T>& list) {
  return !list.empty();
}

// For n from the count down to 2: pick i in [0, n − 1] and swap the elements at i and n − 1.
template <class T, class Rng>
std::vector<T>& Shuffle(std::vector<T>& list, Rng& random) {
  for (size_t n = list.size(); n >= 2; --n) {
    std::uniform_int_distribution<size_t> pick(0, n - 1);
    size_t i = pick(random);
    std::swap(list[i], list[n - 1]);
  }
  return list;
}

template <class T>
const T& LastOne(const std::vector<T>& list) {
  return list.back();
}

// A random integer in [0, 2147483647) modulo the count; the default for an empty list.
template <class T>
T RandomOne(const std::vector<T>& list, T defaultValue = T{}) {
  if (list.empty()) return defaultValue;
  int r = Random::Range(0, INT_MAX);
  return list[static_cast<size_t>(r) % list.size()];
}

}  // namespace ss::MonoEx

/*
 * Evaluates a colour ramp by running one lookup twice, over the colour keys and over the alpha
 * keys, and joining the results. Ramp ensures time order, then Blend finds the neighbouring keys
 * and mixes them. Out-of-order keys are sorted in a temporary copy, so evaluating leaves the
 * gradient unchanged.
 */
#include "platform/anim/Gradient.h"

#include <algorithm>
#include <cmath>

namespace ss {

namespace {

// The value of the ramp at t over keys sorted by time; `value` reads the channel of a key.
template <class Keys, class Value>
auto Blend(const Keys& keys, float t, GradientMode mode, Value value) {
  using Key = typename Keys::value_type;
  // Finds the first key at or after t. With keys at 0, 0.5 and 1 and t = 0.3, Fixed returns the
  // key at 0.5, while Blend mixes the first two with f = 0.6.
  auto i = std::lower_bound(keys.begin(), keys.end(), t,
                            [](const Key& k, float x) { return k.time < x; });
  // Needs at least one key; Evaluate checks that before calling.
  if (i == keys.begin()) return value(keys.front());
  if (i == keys.end()) return value(keys.back());
  if (mode == GradientMode::Fixed) return value(*i);
  const Key& a = *(i - 1);
  const Key& b = *i;
  float span = b.time - a.time;
  float f = span > 0 ? (t - a.time) / span : 1;
  return value(a) + (value(b) - value(a)) * f;
}

// Authored keys are usually in order; a copy is sorted only when they are not.
template <class Keys, class Value>
auto Ramp(const Keys& keys, float t, GradientMode mode, Value value) {
  using Key = typename Keys::value_type;
  auto byTime = [](const Key& a, const Key& b) { return a.time < b.time; };
  if (std::is_sorted(keys.begin(), keys.end(), byTime)) return Blend(keys, t, mode, value);
  std::vector<Key> sorted(keys.begin(), keys.end());
  // Stable, so two keys at one time form a hard step: the first is read at that time, the second
  // just after it.
  std::stable_sort(sorted.begin(), sorted.end(), byTime);
  return Blend(sorted, t, mode, value);
}

}  // namespace

Gradient::Gradient()
    : colorKeys{{Color::White(), 0}, {Color::White(), 1}}, alphaKeys{{1, 0}, {1, 1}} {}

Gradient::Gradient(GradientColorKeys colorKeys_, GradientAlphaKeys alphaKeys_, GradientMode mode_)
    : colorKeys(std::move(colorKeys_)), alphaKeys(std::move(alphaKeys_)), mode(mode_) {}

Gradient Gradient::Between(Color from, Color to) {
  return Gradient({{from, 0}, {to, 1}}, {{from.a, 0}, {to.a, 1}});
}

Color Gradient::Evaluate(float t) const {
  // Infinity becomes 0 here too, rather than being clamped to an end of the ramp.
  if (!std::isfinite(t)) t = 0;
  t = Clamp01(t);
  Color out = Color::White();
  if (!colorKeys.empty()) {
    Vector3 rgb = Ramp(colorKeys, t, mode, [](const GradientColorKey& k) {
      return Vector3(k.color.r, k.color.g, k.color.b);
    });
    out.r = rgb.x;
    out.g = rgb.y;
    out.b = rgb.z;
  }
  if (!alphaKeys.empty())
    out.a = Ramp(alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; });
  return out;
}

}  // namespace ss

/*
 * Builds keyed curves and samples them between neighbouring keys. The keys constructor and AddKey
 * sort by time, and Evaluate checks the order again because Fields hands the raw key list to a
 * visitor that may fill it. The list is mutable, so even a const Evaluate can reorder it.
 */
#include "platform/anim/Curve.h"

#include <algorithm>

namespace ss {

Curve::Curve(CurveKeys keys) : keys_(std::move(keys)) {
  SortKeys();
}

Curve Curve::EaseInOut() {
  return Curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at one time have no slope, and 0 avoids the division. From (0, 0) to (2, 4) the slope
  // is 2.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void Curve::AddKey(CurveKey key) {
  keys_.push_back(key);
  SortKeys();
}

void Curve::SortKeys() const {
  auto byTime = [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; };
  // Keys in order stay as they are; the sort would only take a buffer to find that out.
  if (std::is_sorted(keys_.begin(), keys_.end(), byTime)) return;
  // Stable, so keys sharing a time keep their given order and the later one is read at that time.
  std::stable_sort(keys_.begin(), keys_.end(), byTime);
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  auto byTime = [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; };
  if (!std::is_sorted(keys_.begin(), keys_.end(), byTime)) SortKeys();
  if (keys_.size() == 1 || t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& a = *(it - 1);
  const CurveKey& b = *it;
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float s = (t - a.time) / span;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they are scaled by span to fit s, which runs from 0
  // to 1.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace ss

// A keyed curve: cubic Hermite segments between keys, each key with its own in and out
// tangents. Outside the keys the curve holds the first or last value.
#pragma once

#include <vector>

#include "platform/base/Pool.h"

namespace ss {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

// Keys live in the pools: curves are copied with every copy of a template (an effect's size
// over its lifetime), and a copy made and dropped again and again should not call the heap.
using CurveKeys = std::vector<CurveKey, pool::Allocator<CurveKey>>;

class Curve {
 public:
  Curve() = default;
  explicit Curve(CurveKeys keys);

  // (0,0) to (1,1) with flat tangents: 3t² − 2t³.
  static Curve EaseInOut();
  static Curve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float t) const;
  const CurveKeys& keys() const { return keys_; }
  void AddKey(CurveKey key);

  template <class V>
  void Fields(V& v) {
    v("keys", keys_);
  }

 private:
  void SortKeys() const;
  // Authored keys may come in any order; they are put in time order before use.
  mutable CurveKeys keys_;
};

}  // namespace ss

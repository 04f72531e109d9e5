// A colour ramp over [0, 1] made of colour keys and alpha keys, blended separately: the colour
// at t comes from the colour keys around t, the alpha from the alpha keys around t. Blend
// interpolates linearly between neighbouring keys; Fixed holds the value of the next key at
// or after t (a step ramp). Before the first key and after the last one the end key's value
// holds. Keys may be authored in any order. A gradient without colour keys is white, one
// without alpha keys is opaque, so the default gradient is opaque white throughout.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Pool.h"

namespace ss {

struct GradientColorKey {
  Color color = Color::White();  // the key's alpha is not used: alpha keys carry alpha
  float time = 0;

  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("time", time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;

  template <class V>
  void Fields(V& v) {
    v("alpha", alpha);
    v("time", time);
  }
};

enum class GradientMode { Blend = 0, Fixed = 1 };

// Keys live in the pools: gradients are copied with every copy of a template (an effect's
// colour over its lifetime), and a copy made and dropped again and again should not call the
// heap.
using GradientColorKeys = std::vector<GradientColorKey, pool::Allocator<GradientColorKey>>;
using GradientAlphaKeys = std::vector<GradientAlphaKey, pool::Allocator<GradientAlphaKey>>;

class Gradient {
 public:
  // Opaque white from 0 to 1.
  Gradient();
  Gradient(GradientColorKeys colorKeys, GradientAlphaKeys alphaKeys,
           GradientMode mode = GradientMode::Blend);
  // Linear from one colour to another, alpha included.
  static Gradient Between(Color from, Color to);

  GradientColorKeys colorKeys;
  GradientAlphaKeys alphaKeys;
  GradientMode mode = GradientMode::Blend;

  // t outside [0, 1] is clamped; a t that is not a number reads as 0.
  Color Evaluate(float t) const;

  template <class V>
  void Fields(V& v) {
    v("colorKeys", colorKeys);
    v("alphaKeys", alphaKeys);
    v("mode", mode);
  }
};

}  // namespace ss

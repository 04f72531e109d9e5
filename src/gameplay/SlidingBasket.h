// Slides a segment's baskets from side to side across their lanes: on the parent of the lanes'
// baskets, it moves that object along its parent's x by amplitude × sin(2π t / period + phase)
// around where the template put it, t being the game seconds since the segment's first frame.
// A throw has to be timed for where the basket will be when the ball comes down, not for
// where it is; `Catches` tells the player bot whether a throw made some seconds from now meets
// its basket.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class SlidingBasket : public Component {
 public:
  float amplitude = 0.8f;  // the furthest a basket slides to each side
  float period = 4.2f;     // seconds for a slide there and back
  float phase = 0;         // radians into the slide at the segment's first frame
  // How far sideways from a basket's middle a ball still drops in for sure.
  float reach = 0.5f;

  // The slide's offset from the template's place `ahead` game seconds from now.
  float OffsetAt(float ahead) const;
  // Sideways distance, in the segment's frame, from `point` to the nearest of the baskets
  // `ahead` seconds from now; a large number when there is no basket under this object.
  float Gap(Vector3 point, float ahead) const;
  // Whether a ball leaving `from` at `velocity` (world), `ahead` seconds from now, finds a
  // basket within `reach` when it comes level with the baskets along the segment.
  bool Catches(Vector3 from, Vector3 velocity, float ahead) const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("amplitude", amplitude);
    v("period", period);
    v("phase", phase);
    v("reach", reach);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Place();

  Vector3 origin_{0, 0, 0};
  float clock_ = 0;
};

}  // namespace ss

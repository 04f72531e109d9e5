// What game code asks of physics as a whole: overlap queries, gravity and the layer matrix.
// The world itself is PhysicsWorld, stepped at the fixed 50 Hz rate of the frame loop.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsSettings.h"

namespace ss {

class Collider;

struct Physics {
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

  // Every enabled collider (triggers included) that overlaps the sphere and whose object is
  // on a layer of `layerMask`. Colliders made this frame are included.
  static std::vector<Ref<Collider>> OverlapSphere(Vector3 center, float radius,
                                                  uint32_t layerMask = AllLayers);
  // The same into `hits` (emptied first), whose storage a caller may keep from one query to
  // the next.
  static void OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                            std::vector<Ref<Collider>>& hits);

  static Vector3 gravity();
  static void SetGravity(Vector3 gravity);

  // Whether objects on these two layers pass through each other (the settings asset's
  // "ignore" pairs, changed at run time here).
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
};

}  // namespace ss

// A renderer of one primitive shape, sized by its object's transform. At scale 1:
//   Box        1 × 1 × 1, centred
//   Sphere     diameter 1
//   Cylinder   diameter 1, height 2 along y
//   Torus      ring of radius 0.5 in the x-z plane, tube of radius `tubeRadius`
//   Capsule    diameter 1, height 2 along y (caps included)
//   Plane      10 × 10 in the x-z plane, facing +y
// The numbers are those of the prefab field "shape".
#pragma once

#include "platform/render/Renderer.h"

namespace ss {

enum class PrimitiveShape { Box = 0, Sphere = 1, Cylinder = 2, Torus = 3, Capsule = 4, Plane = 5 };

class MeshRenderer : public Renderer {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  float tubeRadius = 0.1f;  // Torus only

  // The extent of the shape at scale 1, in its object's local space.
  Vector3 localSize() const;

  template <class V>
  void Fields(V& v) {
    Renderer::Fields(v);
    v("shape", shape);
    v("tubeRadius", tubeRadius);
  }
};

}  // namespace ss

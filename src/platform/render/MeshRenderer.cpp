/*
 * Gives each primitive shape's unscaled size as full extents, not half extents.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(MeshRenderer);

Vector3 MeshRenderer::localSize() const {
  switch (shape) {
    case PrimitiveShape::Box:
    case PrimitiveShape::Sphere:
      return {1, 1, 1};
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Capsule:
      return {1, 2, 1};
    case PrimitiveShape::Torus: {
      // The ring's diameter of 1 plus a tube radius on both sides: 0.1 gives 1.2 × 0.2 × 1.2.
      float outer = 1 + 2 * tubeRadius;
      return {outer, 2 * tubeRadius, outer};
    }
    case PrimitiveShape::Plane:
      return {10, 0, 10};
  }
  return {1, 1, 1};
}

}  // namespace ss

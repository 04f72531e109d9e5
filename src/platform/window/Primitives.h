// The primitive shapes' geometry (MeshRenderer's shapes at scale 1) at a few levels of detail,
// and the choice of level by a shape's size on screen: the finest for a shape seen large, fewer
// segments as it shrinks, so each segment of its outline stays about as long on screen. No
// graphics library; the renderer uploads what these give.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/window/DrawHandles.h"

namespace ss {

inline constexpr int kMeshLevels = 4;

struct MeshVertex {
  Vector3 position, normal;
  Vector2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // counter-clockwise seen from outside
  bool closed = true;             // no inside to see (every shape but the plane)
  int triangles() const { return static_cast<int>(indices.size() / 3); }
};

MeshData BuildPrimitive(const MeshKey& key);

// The radius of a sphere around the shape at scale 1, centred on its object.
float PrimitiveRadius(PrimitiveShape shape, float tubeRadius);

// How much of the bounding sphere's size the circle that a shape's segments go around spans
// once placed by `model`: 1 for an evenly scaled shape, less for a pole or a flat ring.
float AroundShare(PrimitiveShape shape, const Matrix4& model);

// The level of detail for a shape whose bounding sphere is `pixels` across on screen: the
// coarsest whose segments around stay near a dozen pixels long (shapes with one level: 0).
int MeshLevelFor(PrimitiveShape shape, float pixels);

}  // namespace ss

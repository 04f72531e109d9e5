/*
 * Builds unit-sized meshes of basic shapes at several levels of detail and helps choose the level.
 * BuildPrimitive hands each shape's formula to Builder::Grid, which samples it into vertices and
 * passes the corners to Triangle to be wound. MeshLevelFor reads the same column tables through
 * Columns, so changing a table alters both the meshes and the sizes at which levels switch.
 */
#include "platform/window/Primitives.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ss {

namespace {

constexpr float kPi = 3.14159265f;
// Segments around (columns) and along (rows) per level, finest first.
constexpr int kSphere[kMeshLevels][2] = {{32, 20}, {20, 12}, {12, 8}, {8, 6}};
// Rows stay even so that one lies exactly at v = 0.5, the only place where the capsule reaches its
// full radius.
constexpr int kCapsule[kMeshLevels][2] = {{32, 24}, {20, 14}, {12, 10}, {8, 8}};
constexpr int kCylinder[kMeshLevels] = {32, 20, 12, 8};
constexpr int kTorus[kMeshLevels][2] = {{40, 16}, {24, 12}, {16, 8}, {10, 8}};
// An outline segment this many pixels long is as fine as the eye needs.
constexpr float kSegmentPixels = 12;

struct Builder {
  MeshData& m;
  // A grid of (columns + 1) × (rows + 1) vertices from f(u, v) → position, normal.
  template <class F>
  void Grid(int columns, int rows, F f) {
    // Indices are offset by what is already stored, so several grids can share one mesh, as a
    // cylinder's side and caps do.
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= columns; ++i) {
        // Both ends are included: on a round shape the first and last columns coincide, but carry
        // u = 0 and u = 1 so the texture doesn't run backwards across the seam.
        float u = static_cast<float>(i) / columns, v = static_cast<float>(j) / rows;
        auto [p, n] = f(u, v);
        m.vertices.push_back({p, n, {u, v}});
      }
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i) {
        uint32_t a = base + j * (columns + 1) + i, b = a + 1, c = a + columns + 1, d = c + 1;
        Triangle(a, b, d);
        Triangle(a, d, c);
      }
  }
  // Wound counter-clockwise seen from outside (where the normals point), so the back faces
  // of a closed shape can be left out.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex &p = m.vertices[a], &q = m.vertices[b], &r = m.vertices[c];
    Vector3 face = glm::cross(q.position - p.position, r.position - p.position);
    // Formulas needn't care about their direction: a face pointing against its corners' summed
    // normals gets two corners swapped. Where corners coincide, as at a disc's centre, the product
    // is about zero and the triangle covers nothing.
    if (glm::dot(face, p.normal + q.normal + r.normal) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  void Disc(float y, float ny, int segments) {
    Grid(segments, 1, [&](float u, float v) {
      float a = u * 2 * kPi, r = 0.5f * (1 - v);
      return std::pair{Vector3(std::cos(a) * r, y, std::sin(a) * r), Vector3(0, ny, 0)};
    });
  }
};

int Columns(PrimitiveShape shape, int level) {
  switch (shape) {
    case PrimitiveShape::Sphere:
      return kSphere[level][0];
    case PrimitiveShape::Capsule:
      return kCapsule[level][0];
    case PrimitiveShape::Cylinder:
      return kCylinder[level];
    case PrimitiveShape::Torus:
      return kTorus[level][0];
    default:
      return 0;
  }
}

}  // namespace

MeshData BuildPrimitive(const MeshKey& key) {
  MeshData m;
  m.closed = key.shape != PrimitiveShape::Plane;
  Builder b{m};
  // An out-of-range level is clamped, since it indexes the tables below.
  const int level = std::clamp(key.level, 0, kMeshLevels - 1);
  const float tube = key.tubeRadius;
  switch (key.shape) {
    case PrimitiveShape::Box:
      // Six separate grids give each face its own four corners, so normals stay flat and edges
      // sharp.
      for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
          Vector3 n(0), x(0), y(0);
          n[axis] = side;
          x[(axis + 1) % 3] = 1;
          y[(axis + 2) % 3] = 1;
          b.Grid(1, 1, [&](float u, float v) {
            return std::pair{n * 0.5f + x * (u - 0.5f) + y * (v - 0.5f), n};
          });
        }
      break;
    case PrimitiveShape::Sphere:
      b.Grid(kSphere[level][0], kSphere[level][1], [](float u, float v) {
        float a = u * 2 * kPi, t = v * kPi;
        Vector3 n(std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a));
        return std::pair{n * 0.5f, n};
      });
      break;
    case PrimitiveShape::Cylinder:
      b.Grid(kCylinder[level], 1, [](float u, float v) {
        float a = u * 2 * kPi;
        Vector3 n(std::cos(a), 0, std::sin(a));
        return std::pair{Vector3(n.x * 0.5f, v * 2 - 1, n.z * 0.5f), n};
      });
      b.Disc(1, 1, kCylinder[level]);
      b.Disc(-1, -1, kCylinder[level]);
      break;
    case PrimitiveShape::Capsule:
      b.Grid(kCapsule[level][0], kCapsule[level][1], [](float u, float v) {
        float a = u * 2 * kPi, t = v * kPi;
        Vector3 n(std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a));
        Vector3 p = n * 0.5f;
        // The halves of a sphere move apart by 0.5 each, giving a height from -1 to 1. The strip
        // of quads just below the middle row stretches to form the side.
        p.y += v < 0.5f ? -0.5f : 0.5f;
        return std::pair{p, n};
      });
      break;
    case PrimitiveShape::Torus:
      b.Grid(kTorus[level][0], kTorus[level][1], [tube](float u, float v) {
        float a = u * 2 * kPi, c = v * 2 * kPi;
        Vector3 ring(std::cos(a), 0, std::sin(a));
        Vector3 n = ring * std::cos(c) + Vector3(0, std::sin(c), 0);
        return std::pair{ring * 0.5f + n * tube, n};
      });
      break;
    case PrimitiveShape::Plane:
      b.Grid(1, 1, [](float u, float v) {
        return std::pair{Vector3((u - 0.5f) * 10, 0, (v - 0.5f) * 10), Vector3(0, 1, 0)};
      });
      break;
  }
  return m;
}

// Distance from the origin to the farthest point before any model scaling: for the cylinder,
// radius 0.5 and half height 1 give sqrt(0.25 + 1) = 1.118.
float PrimitiveRadius(PrimitiveShape shape, float tubeRadius) {
  switch (shape) {
    case PrimitiveShape::Box:
      return 0.8660254f;
    case PrimitiveShape::Sphere:
      return 0.5f;
    case PrimitiveShape::Cylinder:
      return 1.1180340f;
    case PrimitiveShape::Capsule:
      return 1;
    case PrimitiveShape::Torus:
      return 0.5f + std::abs(tubeRadius);
    case PrimitiveShape::Plane:
      return 7.0710678f;
  }
  return 1;
}

float AroundShare(PrimitiveShape shape, const Matrix4& model) {
  // The lengths of the matrix's first three columns are the scales along the model's axes. A
  // cylinder scaled (1, 4, 1) yields 1 / 4 = 0.25.
  const float x = glm::length(Vector3(model[0])), y = glm::length(Vector3(model[1])),
              z = glm::length(Vector3(model[2]));
  const float largest = std::max({x, y, z});
  if (largest <= 0) return 1;
  switch (shape) {
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Torus:
      // Around the y axis: the scale across it against the largest one.
      return std::min(1.0f, std::max(x, z) / largest);
    default:
      return 1;
  }
}

int MeshLevelFor(PrimitiveShape shape, float pixels) {
  if (Columns(shape, 0) == 0) return 0;
  // Treats `pixels` as the outline's diameter. A sphere at 60 needs 3.14 * 60 / 12 = 15.7 columns:
  // level 1 has 20 and passes, level 2 has 12 and doesn't, so the result is 1. Zero or negative
  // sizes get the coarsest level.
  const float needed = kPi * std::max(pixels, 0.0f) / kSegmentPixels;
  int level = 0;
  while (level + 1 < kMeshLevels && Columns(shape, level + 1) >= needed) ++level;
  return level;
}

}  // namespace ss

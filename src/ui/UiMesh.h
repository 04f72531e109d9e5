// Geometry an interface graphic hands to the renderer: vertices with a position in the
// graphic's local space, an 8-bit colour and a texture coordinate, and triangles as
// indices (two per quad, corners in the order given to AddQuad).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

namespace ss {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;

  // Each channel clamped to [0, 1] and rounded to the nearest of 0..255.
  static Color32 From(const Color& c) {
    auto channel = [](float v) {
      return static_cast<uint8_t>(std::lround(Clamp01(std::isfinite(v) ? v : 0) * 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
  }
  friend bool operator==(const Color32&, const Color32&) = default;
};

struct UiVertex {
  Vector3 position{0, 0, 0};
  Color32 color;
  Vector2 uv{0, 0};
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // Two triangles over four corners given around the quad: (0, 1, 2) and (2, 3, 0).
  void AddQuad(const std::array<UiVertex, 4>& corners) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
  }
  int quadCount() const { return static_cast<int>(vertices.size() / 4); }
};

}  // namespace ss

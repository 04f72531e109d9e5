#include "platform/window/Visibility.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/window/DrawHandles.h"

namespace ss {

Frustum::Frustum(const Matrix4& m) {
  // The planes of clip space (-w <= x, y, z <= w) taken back through the matrix.
  auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vector4 x = row(0), y = row(1), z = row(2), w = row(3);
  planes_ = {w + x, w - x, w + y, w - y, w + z, w - z};
  for (Vector4& p : planes_) {
    float length = glm::length(Vector3(p));
    if (length > 0) p /= length;
  }
}

bool Frustum::Sees(Vector3 centre, float radius) const {
  for (const Vector4& p : planes_)
    if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
  return true;
}

float ScreenDiameter(const CameraView& camera, int screenHeight, Vector3 centre, float radius) {
  // projection[1][1] is 1 / tan(half the vertical field) for a perspective view and
  // 1 / (half the height seen) for an orthographic one.
  const float scale = camera.projection[1][1] * static_cast<float>(screenHeight) * radius;
  if (camera.orthographic) return scale;
  const float distance = glm::length(centre - camera.position);
  return distance <= radius ? 1e9f : scale / distance;
}

void SortForDrawing(std::vector<MeshDraw>& draws) {
  for (size_t i = 0; i < draws.size(); ++i) draws[i].order = static_cast<uint32_t>(i);
  std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
    const bool ta = SeeThrough(a), tb = SeeThrough(b);
    if (ta != tb) return tb;  // opaque first
    if (a.distance != b.distance) return ta ? a.distance > b.distance : a.distance < b.distance;
    return a.order < b.order;
  });
}

Matrix4 LightViewProjection(const CameraView& camera, Vector3 lightDirection) {
  Matrix4 cameraToWorld = glm::inverse(camera.view);
  Vector3 forward = -Vector3(cameraToWorld[2]);
  Vector3 focus = camera.position + forward * 18.0f;
  Vector3 dir = glm::normalize(lightDirection);
  Vector3 up = std::abs(dir.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  Matrix4 lightView = glm::lookAt(focus - dir * 60.0f, focus, up);
  const float e = kShadowHalfExtent;
  return glm::ortho(-e, e, -e, e, 1.0f, 140.0f) * lightView;
}

namespace {

// The outline on screen (pixels) of a unit box turned and placed by `model`, cut at the near
// plane: false when it reaches past the far plane (its far part is clipped away there).
bool BoxOutline(const Matrix4& clipFromBox, int width, int height, std::vector<Vector2>& hull) {
  Vector4 corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = clipFromBox *
                 Vector4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1);
  Vector2 points[20];
  int count = 0;
  auto keep = [&](const Vector4& c) {
    const float w = std::max(c.w, 1e-6f);
    points[count++] = {(c.x / w * 0.5f + 0.5f) * static_cast<float>(width),
                       (c.y / w * 0.5f + 0.5f) * static_cast<float>(height)};
  };
  for (int i = 0; i < 8; ++i) {
    const Vector4& c = corners[i];
    if (c.z > c.w) return false;  // past the far plane
    if (c.z + c.w >= 0) keep(c);
  }
  // Where the edges cross the near plane (z = -w in clip space).
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1) {
      const int j = i | bit;
      if (j == i) continue;
      const float a = corners[i].z + corners[i].w, b = corners[j].z + corners[j].w;
      if ((a < 0) == (b < 0)) continue;
      keep(corners[i] + (corners[j] - corners[i]) * (a / (a - b)));
    }
  if (count < 3) return false;
  // The convex hull, counter-clockwise (monotone chain).
  std::sort(points, points + count,
            [](Vector2 p, Vector2 q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
  auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  hull.clear();
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (int k = 0; k < count; ++k) {
      const Vector2 p = points[pass == 0 ? k : count - 1 - k];
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
        hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();
  }
  return hull.size() >= 3;
}

// The outline's extent across row height `y`; false when the row misses it.
bool SpanAt(const std::vector<Vector2>& hull, float y, float& left, float& right) {
  left = 1e30f;
  right = -1e30f;
  for (size_t i = 0; i < hull.size(); ++i) {
    const Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
    if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
    const float x = a.y == b.y ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    left = std::min({left, x, a.y == b.y ? b.x : x});
    right = std::max({right, x, a.y == b.y ? b.x : x});
  }
  return left <= right;
}

}  // namespace

void UncoveredSpans(const std::vector<MeshDraw>& draws, size_t opaque, const Matrix4& viewProj,
                    int width, int height, int band, std::vector<PixelSpan>& out) {
  out.clear();
  if (width <= 0 || height <= 0) return;
  band = std::max(band, 1);
  // Outlines smaller than this many pixels across or high are not worth their test.
  constexpr float kSmallest = 48;
  struct Outline {
    std::vector<Vector2> hull;
    float low, high;
  };
  thread_local std::vector<Outline> outlines;
  thread_local std::vector<Vector2> hull;
  size_t used = 0;
  const MeshTable& table = MeshTable::Get();
  MeshKey key;
  for (size_t i = 0; i < std::min(opaque, draws.size()); ++i) {
    const MeshDraw& d = draws[i];
    if (SeeThrough(d) || !table.Find(d.mesh, key) || key.shape != PrimitiveShape::Box) continue;
    if (!BoxOutline(viewProj * d.model, width, height, hull)) continue;
    float lowX = 1e30f, highX = -1e30f, low = 1e30f, high = -1e30f;
    for (Vector2 p : hull) {
      lowX = std::min(lowX, p.x);
      highX = std::max(highX, p.x);
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    if (highX - lowX < kSmallest || high - low < kSmallest) continue;
    if (used == outlines.size()) outlines.emplace_back();
    outlines[used++] = {hull, low, high};
  }
  thread_local std::vector<std::pair<float, float>> covered;
  size_t last = 0;  // the previous band's first span
  for (int y0 = 0; y0 < height; y0 += band) {
    const size_t first = out.size();
    const int y1 = std::min(y0 + band, height);
    covered.clear();
    for (size_t k = 0; k < used; ++k) {
      const Outline& o = outlines[k];
      if (o.low > static_cast<float>(y0) || o.high < static_cast<float>(y1)) continue;
      // A convex outline is narrowest across a band at one of the band's edges.
      float l0, r0, l1, r1;
      if (!SpanAt(o.hull, static_cast<float>(y0), l0, r0) ||
          !SpanAt(o.hull, static_cast<float>(y1), l1, r1))
        continue;
      // Whole pixels only, and one more kept aside for rounding.
      const float left = std::ceil(std::max(l0, l1)) + 1, right = std::floor(std::min(r0, r1)) - 1;
      if (right > left) covered.emplace_back(left, right);
    }
    std::sort(covered.begin(), covered.end());
    int x = 0;
    for (const auto& [left, right] : covered) {
      const int from = static_cast<int>(left), to = static_cast<int>(right);
      if (from > x) out.push_back({x, std::min(from, width), y0, y1});
      x = std::max(x, to);
      if (x >= width) break;
    }
    if (x < width) out.push_back({x, width, y0, y1});
    // A band left open as the one below it adds to it (fewer, larger pieces to draw).
    const size_t spans = out.size() - first;
    bool same = first > 0 && first - last == spans;
    for (size_t k = 0; same && k < spans; ++k)
      same = out[last + k].x0 == out[first + k].x0 && out[last + k].x1 == out[first + k].x1;
    if (same) {
      for (size_t k = 0; k < spans; ++k) out[last + k].y1 = y1;
      out.resize(first);
    } else {
      last = first;
    }
  }
}

}  // namespace ss

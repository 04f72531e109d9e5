#include "platform/window/Visibility.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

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

}  // namespace ss

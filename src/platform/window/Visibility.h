// What of a scene is worth drawing and in which order, without any graphics library:
//   Frustum            the six planes of a view-projection; a bounding sphere wholly outside
//                      one of them is not seen (culled)
//   ScreenDiameter     how many pixels across a bounding sphere looks, for the level of detail
//   SortForDrawing     opaque draws nearest first (the depth test then spares the shading of
//                      what lies behind), see-through ones farthest first (so they blend over
//                      what is behind them)
//   LightViewProjection the shadow map's box: it follows the part of the track in front of
//                      the camera
//   UncoveredSpans     the parts of the picture that the opaque boxes may leave uncovered,
//                      where the sky behind them still has to be drawn
#pragma once

#include <array>
#include <vector>

#include "platform/base/Math.h"
#include "platform/window/DrawList.h"

namespace ss {

class Frustum {
 public:
  explicit Frustum(const Matrix4& viewProjection);
  // False when the sphere lies wholly outside the view.
  bool Sees(Vector3 centre, float radius) const;

 private:
  std::array<Vector4, 6> planes_;  // xyz the inward normal, w the offset
};

// Pixels across for a sphere of `radius` at `centre`, on a screen `screenHeight` pixels high.
float ScreenDiameter(const CameraView& camera, int screenHeight, Vector3 centre, float radius);

// A draw is see-through below this alpha (drawn after the opaque ones, writing no depth).
inline constexpr float kOpaqueAlpha = 0.999f;
inline bool SeeThrough(const MeshDraw& d) {
  return d.color.a < kOpaqueAlpha;
}

// Orders `draws` by their `distance` (opaque ones first, nearest first; then see-through ones,
// farthest first); equal distances keep their order. Allocates nothing.
void SortForDrawing(std::vector<MeshDraw>& draws);

// A rectangle of pixels [x0, x1) × [y0, y1), rows counted from the bottom as OpenGL does.
struct PixelSpan {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The parts of a `width` × `height` picture that the opaque boxes among `draws[0, opaque)` may
// leave uncovered, in bands of `band` rows. A closed convex shape inside the view's depth range
// covers the whole of its outline on screen (the part of it in front of the near plane), so
// what lies behind it there is never seen; everything outside those outlines is listed (a
// pixel on an outline's edge too). Boxes whose outline is small are not looked at.
void UncoveredSpans(const std::vector<MeshDraw>& draws, size_t opaque, const Matrix4& viewProj,
                    int width, int height, int band, std::vector<PixelSpan>& out);

inline constexpr int kShadowMapSize = 2048;
inline constexpr float kShadowHalfExtent = 32;  // metres either side of the box's centre
Matrix4 LightViewProjection(const CameraView& camera, Vector3 lightDirection);

}  // namespace ss

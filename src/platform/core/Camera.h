// A camera: perspective or orthographic projection of the scene onto the screen.
#pragma once

#include <optional>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

enum class TransparencySortMode { Default, Perspective, Orthographic };

class Camera : public Component {
 public:
  // The first enabled camera tagged "MainCamera".
  static Ref<Camera> main();

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  int depth = 0;
  TransparencySortMode transparencySortMode = TransparencySortMode::Default;

  // Width over height of the screen, unless set.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_.reset(); }

  // The projection from the settings above, unless an override matrix is set.
  Matrix4 projectionMatrix() const;
  void SetProjectionMatrix(const Matrix4& m) { projectionOverride_ = m; }
  void ResetProjectionMatrix() { projectionOverride_.reset(); }
  Matrix4 worldToCameraMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  // A ray from the camera through a screen point: origin and normalised direction.
  std::pair<Vector3, Vector3> ScreenPointToRay(Vector2 screen) const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
    v("depth", depth);
    v("transparencySortMode", transparencySortMode);
  }

 private:
  std::optional<float> aspect_;
  std::optional<Matrix4> projectionOverride_;
};

}  // namespace ss

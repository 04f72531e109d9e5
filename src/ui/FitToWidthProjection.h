// Keeps a perspective camera's horizontal field of view fixed whatever the screen's shape, so
// the width of the play area always fits the screen: a tall phone sees more above and below,
// never less to the sides. Rewrites the camera's projection every frame just before drawing.
#pragma once

#include "platform/core/Camera.h"
#include "platform/core/Component.h"

namespace ss {

class FitToWidthProjection : public Component {
 public:
  Ref<Camera> currCamera;  // the camera on the same object when not set

  // Last in the late phase, after anything that moves or zooms the camera, and so right
  // before the frame is drawn.
  int ExecutionOrder() const override { return 10000; }

  // The camera's projection with the horizontal scale 1 / tan(fieldOfView) and the vertical
  // scale that times the aspect; the other elements are kept.
  static Matrix4 FitToWidth(const Camera& camera);
  void Apply();

  // Editor reset: a camera on this object or below it, else the main camera.
  void Reset();

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("currCamera", currCamera);
  }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool warnedFieldOfView_ = false;
};

}  // namespace ss

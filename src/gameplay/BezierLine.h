// Draws a cubic Bezier curve into a line renderer, one curve point per renderer position:
// from startPoint, leaving along startDirection, arriving at endPoint from endDirection.
// Setting any of the four values redraws the line. A renderer with a single position is not
// drawn (the curve needs a first and a last point).
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class LineRenderer;

class BezierLine : public Component {
 public:
  Ref<LineRenderer> liner;  // the renderer on the same object when not set

  Vector3 StartPoint() const { return startPoint_; }
  void SetStartPoint(Vector3 p);
  Vector3 StartDirection() const { return startDirection_; }
  void SetStartDirection(Vector3 d);
  Vector3 EndPoint() const { return endPoint_; }
  void SetEndPoint(Vector3 p);
  Vector3 EndDirection() const { return endDirection_; }
  void SetEndDirection(Vector3 d);

  void Remake();

  static void BezierLineRenderer(LineRenderer* liner, Vector3 startPoint, Vector3 startDirection,
                                 Vector3 endPoint, Vector3 endDirection);
  static Vector3 GetBezierPoint(Vector3 startPoint, Vector3 startDirection, Vector3 endPoint,
                                Vector3 endDirection, float t);
  // (1 - t)^3 p0 + 3 (1 - t)^2 t p1 + 3 (1 - t) t^2 p2 + t^3 p3
  static Vector3 CalculateBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("liner", liner);
    v("startPoint", startPoint_);
    v("startDirection", startDirection_);
    v("endPoint", endPoint_);
    v("endDirection", endDirection_);
  }

 protected:
  void Awake() override;

 private:
  Vector3 startPoint_{0, 0, 0};
  Vector3 startDirection_{0, 0, 0};
  Vector3 endPoint_{0, 0, 0};
  Vector3 endDirection_{0, 0, 0};
};

}  // namespace ss

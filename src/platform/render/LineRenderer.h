// A renderer of a polyline through `positions` (world space, or the object's local space when
// useWorldSpace is off), its width and colour blended from start to end.
#pragma once

#include <vector>

#include "platform/render/Renderer.h"

namespace ss {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  bool loop = false;  // joins the last position back to the first
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with points at the origin, or drops the last ones.
  void SetPositionCount(int count);
  // Positions outside 0..count-1 are ignored (read as the origin).
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  const std::vector<Vector3>& positions() const { return positions_; }
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }

  template <class V>
  void Fields(V& v) {
    Renderer::Fields(v);
    v("positions", positions_);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
  }

 private:
  std::vector<Vector3> positions_;
};

}  // namespace ss

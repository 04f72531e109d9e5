/*
 * Samples a cubic curve at evenly spaced values of t and writes the points into a line renderer.
 * Each setter stores its value and calls Remake, so setting all four redraws four times. The
 * directions are offsets from their end points and give the two inner control points.
 */
#include "gameplay/BezierLine.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LineRenderer.h"

namespace ss {

SS_COMPONENT(BezierLine);

// A renderer that is already assigned is kept.
void BezierLine::Awake() {
  if (!liner) liner = GetComponent<LineRenderer>();
}

void BezierLine::SetStartPoint(Vector3 p) {
  startPoint_ = p;
  Remake();
}

void BezierLine::SetStartDirection(Vector3 d) {
  startDirection_ = d;
  Remake();
}

void BezierLine::SetEndPoint(Vector3 p) {
  endPoint_ = p;
  Remake();
}

void BezierLine::SetEndDirection(Vector3 d) {
  endDirection_ = d;
  Remake();
}

void BezierLine::Remake() {
  BezierLineRenderer(liner.get(), startPoint_, startDirection_, endPoint_, endDirection_);
}

void BezierLine::BezierLineRenderer(LineRenderer* line, Vector3 startPoint, Vector3 startDirection,
                                    Vector3 endPoint, Vector3 endDirection) {
  if (!line) return;
  const int n = line->positionCount() - 1;
  // One position has no step between a first and a last point.
  if (n <= 0) return;
  // The renderer's position count sets the resolution: 5 positions make n 4 and t 0, 0.25, 0.5,
  // 0.75 and 1, so both end points are included.
  for (int i = 0; i <= n; ++i)
    line->SetPosition(
        i, CalculateBezierPoint(static_cast<float>(i) / static_cast<float>(n), startPoint,
                                startPoint + startDirection, endPoint + endDirection, endPoint));
}

Vector3 BezierLine::GetBezierPoint(Vector3 startPoint, Vector3 startDirection, Vector3 endPoint,
                                   Vector3 endDirection, float t) {
  return CalculateBezierPoint(t, startPoint, startPoint + startDirection, endPoint + endDirection,
                              endPoint);
}

Vector3 BezierLine::CalculateBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
  // The four weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace ss

/*
 * Replaces the two scale elements of a camera's projection so that the visible width no longer
 * depends on the aspect. Awake settles which camera to use or switches the component off, and
 * LateUpdate then goes through Apply, which checks the angle before FitToWidth builds the matrix.
 */
#include "ui/FitToWidthProjection.h"

#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(FitToWidthProjection);

Matrix4 FitToWidthProjection::FitToWidth(const Camera& camera) {
  // The angle goes from degrees to radians and acts as half the horizontal view. At 45 degrees k
  // is 1; with an aspect of 0.5 the vertical scale is 0.5, so twice as much shows in height as in
  // width.
  float k = 1.0f / std::tan(camera.fieldOfView * 0.017453292f);
  Matrix4 m = camera.projectionMatrix();
  m[0][0] = k;
  m[1][1] = k * camera.aspect();
  return m;
}

void FitToWidthProjection::Awake() {
  if (!currCamera) currCamera = GetComponent<Camera>();
  if (!currCamera) {
    Log::Warning("FitToWidthProjection found no camera on " + name() + "; switched off");
    SetEnabled(false);
  }
}

void FitToWidthProjection::LateUpdate() {
  Apply();
}

void FitToWidthProjection::Apply() {
  if (!currCamera) return;
  float k = 1.0f / std::tan(currCamera->fieldOfView * 0.017453292f);
  // An angle of 0 gives an infinite k and 120 gives about -0.58; both stop here.
  if (!std::isfinite(k) || k <= 0) {
    // Outside (0, 90) degrees there is no sensible fit; the camera keeps its own projection.
    if (!warnedFieldOfView_)
      Log::Warning("FitToWidthProjection: field of view " +
                   std::to_string(currCamera->fieldOfView) + " is outside (0, 90) on " + name());
    warnedFieldOfView_ = true;
    return;
  }
  // Cleared by a good angle, so each run of bad frames warns once.
  warnedFieldOfView_ = false;
  currCamera->SetProjectionMatrix(FitToWidth(*currCamera));
  currCamera->transparencySortMode = TransparencySortMode::Orthographic;
}

void FitToWidthProjection::Reset() {
  currCamera = gameObject().GetComponentInChildren<Camera>(true);
  if (!currCamera) currCamera = Camera::main();
}

}  // namespace ss

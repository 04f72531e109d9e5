/*
 * Finds the scene's main camera and converts points between the world and the screen. Both
 * conversions use the product of projectionMatrix() and worldToCameraMatrix(): WorldToScreenPoint
 * applies it and ScreenPointToRay inverts it, so a projection override affects both alike. The
 * screen size comes from the Runtime's options.
 */
#include "platform/core/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Camera);

namespace {

bool ServesAsMain(const Camera& cam) {
  return cam.enabled() && cam.gameObject().activeInHierarchy() && !cam.gameObject().destroying() &&
         cam.gameObject().tag() == "MainCamera";
}

// The camera found last time: many components ask every frame, and a scan visits every object.
struct MainCameraCache {
  Ref<Camera> camera;
};

}  // namespace

Ref<Camera> Camera::main() {
  Runtime& runtime = Runtime::Get();
  Ref<Camera>& cached = runtime.State<MainCameraCache>().camera;
  // The cached camera is checked again on each call, so disabling or retagging it leads to a new
  // scan. While it still serves, it stays the answer even if another camera qualifies too.
  if (cached && ServesAsMain(*cached)) return cached;
  cached = {};
  for (auto& cam : runtime.scene().FindObjectsOfType<Camera>())
    if (ServesAsMain(*cam)) return cached = cam;
  return {};
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  const RuntimeOptions& o = Runtime::Get().options();
  return o.screenHeight > 0 ? static_cast<float>(o.screenWidth) / o.screenHeight : 1.0f;
}

Matrix4 Camera::projectionMatrix() const {
  if (projectionOverride_) return *projectionOverride_;
  if (orthographic) {
    // orthographicSize is half the view's height: 5 at aspect 1.5 shows 10 units by 15.
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
  // The camera looks along its +z; view space looks along -z, so flip z.
  Matrix4 flip = glm::scale(Matrix4(1), Vector3(1, 1, -1));
  Transform& t = transform();
  // Built from position and rotation only, so the object's scale does not distort the view.
  Matrix4 world = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
  return flip * glm::inverse(world);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector4 clip = projectionMatrix() * worldToCameraMatrix() * Vector4(world, 1);
  const RuntimeOptions& o = Runtime::Get().options();
  // A point in the camera's own plane has w 0 in perspective; dividing by 1 keeps the result
  // finite.
  float w = clip.w != 0 ? clip.w : 1;
  Vector3 ndc = Vector3(clip) / w;
  Vector3 camSpace = Vector3(worldToCameraMatrix() * Vector4(world, 1));
  // On an 800-wide screen ndc.x 0 becomes 400. z is the distance ahead of the camera in world
  // units, negative behind it.
  return {(ndc.x + 1) / 2 * o.screenWidth, (ndc.y + 1) / 2 * o.screenHeight, -camSpace.z};
}

std::pair<Vector3, Vector3> Camera::ScreenPointToRay(Vector2 screen) const {
  const RuntimeOptions& o = Runtime::Get().options();
  Vector2 ndc(screen.x / o.screenWidth * 2 - 1, screen.y / o.screenHeight * 2 - 1);
  Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  Vector4 nearP = inv * Vector4(ndc, -1, 1);
  Vector4 farP = inv * Vector4(ndc, 1, 1);
  Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
  return {a, glm::normalize(b - a)};
}

}  // namespace ss

/*
 * Once per frame, after the camera and element are found, a ray through the centre of the
 * element's screen rectangle gives the place and the field of view gives one scale. Every active
 * child without a RectTransform gets that same pose, computed afresh, so only the turn angle
 * carries over between frames.
 */
#include "ui/UiModelStage.h"

#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UiModelStage);

namespace {
// "Gem (Clone)" becomes "Gem". One suffix is removed at most, and a name that is nothing but the
// suffix is kept.
std::string TemplateName(std::string name) {
  const std::string clone = "(Clone)";
  if (name.size() > clone.size() &&
      name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.erase(name.size() - clone.size());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}
}  // namespace

void UiModelStage::LateUpdate() {
  Ref<Camera> camera = Camera::main();
  auto* mount = dynamic_cast<RectTransform*>(&transform());
  if (!camera || !mount) return;
  angle_ = std::fmod(angle_ + turnSpeed * Time::deltaTime(), 360.0f);
  const Rect screen = mount->screenRect();
  const auto [origin, direction] = camera->ScreenPointToRay(screen.center());
  // The element's height seen at `distance`: what a model must measure to fill it.
  const float fov = camera->fieldOfView * 3.1415927f / 180;
  const float screenHeight = static_cast<float>(Runtime::Get().options().screenHeight);
  const float seen =
      2 * distance * std::tan(fov / 2) * screen.height / std::max(screenHeight, 1.0f);
  // With a 60 degree field of view at 6 m the screen spans about 6.93 m; an element a quarter as
  // high spans 1.73 m, so a fill of 0.8 and a 1.8 m model give a scale of about 0.77.
  const float scale = fill * seen / modelHeight;
  std::string name;
  for (Transform* child : transform().children()) {
    if (dynamic_cast<RectTransform*>(child) || !child->gameObject().activeSelf()) continue;
    const Vector3 lossy = transform().lossyScale();
    // Stands on the element's lower part, so its middle sits in the element's middle.
    child->SetPosition(origin + glm::normalize(direction) * distance -
                       camera->transform().up() * (modelHeight * scale / 2));
    // The half turn makes the model face the camera at angle 0; the spin axis is the camera's own
    // up.
    child->SetRotation(camera->transform().rotation() *
                       glm::angleAxis(glm::radians(180 + angle_), Vector3(0, 1, 0)));
    // Dividing by the parent's accumulated scale cancels the interface's scaling.
    child->SetLocalScale({scale / lossy.x, scale / lossy.y, scale / lossy.z});
    name = TemplateName(child->gameObject().name());
  }
  if (name != shownName_) {
    shownName_ = name;
    if (nameLabel) {
      nameLabel->text = name;
      nameLabel->gameObject().SetActive(!name.empty());
    }
  }
}

}  // namespace ss

#include "gameplay/Hud.h"

#include "gameplay/PimFactory.h"
#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Hud);

Hud& Hud::Setup(int id) {
  playerId = id;
  if (flagImage) flagImage->gameObject().SetActive(false);
  if (nameLabel) nameLabel->gameObject().SetActive(false);
  return *this;
}

void Hud::Start() {
  StartRoutine(Reveal());
}

Routine Hud::Reveal() {
  co_await WaitSeconds{kStepSeconds};
  if (nameLabel) {
    nameLabel->text = playerId == 0 ? "You" : PimFactory::HUD::GetName(playerId);
    nameLabel->gameObject().SetActive(true);
  }
  if (playerId <= 0) co_return;
  co_await WaitSeconds{kStepSeconds};
  if (flagImage) {
    flagImage->sprite = PimFactory::HUD::GetFlag(playerId);
    flagImage->gameObject().SetActive(true);
  }
}

void Hud::Update() {
  auto camera = Camera::main();
  if (!camera) return;
  // Neither the label, the camera nor anything above them moved since the last turn: the
  // turn would give the rotation the label already has.
  if (camera.get() == facedCamera_ && !transform().PoseChangedSince(facedEpoch_) &&
      !camera->transform().PoseChangedSince(facedEpoch_))
    return;
  const Vector3 away = transform().position() - camera->transform().position();
  if (glm::length(away) > 1e-6f) transform().SetRotation(LookRotation(away));
  facedCamera_ = camera.get();
  facedEpoch_ = Transform::AdvancePoseEpoch();
}

}  // namespace ss

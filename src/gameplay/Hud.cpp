#include "gameplay/Hud.h"

#include <utility>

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
  // The texts are looked up now, while the level is being made, and only moved into place
  // when they show: the reveal in the first moments of the race allocates nothing.
  if (nameLabel) name_ = playerId == 0 ? "You" : PimFactory::HUD::GetName(playerId);
  if (flagImage && playerId > 0) flag_ = PimFactory::HUD::GetFlag(playerId);
  StartRoutine(Reveal());
}

Routine Hud::Reveal() {
  co_await WaitSeconds{kStepSeconds};
  if (nameLabel) {
    nameLabel->text = std::move(name_);
    nameLabel->gameObject().SetActive(true);
  }
  if (playerId <= 0) co_return;
  co_await WaitSeconds{kStepSeconds};
  if (flagImage) {
    flagImage->sprite = std::move(flag_);
    flagImage->gameObject().SetActive(true);
  }
}

void Hud::Update() {
  auto camera = Camera::main();
  if (!camera) return;
  const Vector3 away = transform().position() - camera->transform().position();
  if (glm::length(away) > 1e-6f) transform().SetRotation(LookRotation(away));
}

}  // namespace ss

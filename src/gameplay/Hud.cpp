#include "gameplay/Hud.h"

#include <cstring>
#include <utility>

#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Hud);

namespace {
// The same bits: equal inputs of a turn give the same result, signed zeros included.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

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
  if (Transform* parent = transform().parent())
    racer_ = parent->gameObject().GetComponent<Player>();
  ShowWithRacer();
  StartRoutine(Reveal());
}

void Hud::ShowWithRacer() {
  // Drawn while the race is on: not behind the menu, not over the win or lose screen.
  using State = Player::StateMode;
  const bool draw =
      !racer_ || (racer_->State() != State::Ready && racer_->State() != State::Finishing &&
                  racer_->State() != State::Finished);
  if (draw) {
    // What was hidden comes back as it was; a part never shown (a human's flag) stays off.
    for (const Ref<GameObject>& part : hidden_)
      if (part) part->SetActive(true);
    hidden_.clear();
    return;
  }
  // Out of sight: anything shown meanwhile (the reveal) is hidden too, and noted to come back.
  for (Transform* child : transform().children())
    if (child->gameObject().activeSelf()) {
      child->gameObject().SetActive(false);
      hidden_.push_back(Ref<GameObject>(&child->gameObject()));
    }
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
  ShowWithRacer();
  auto camera = Camera::main();
  if (!camera) return;
  // Neither the label, the camera nor anything above them moved since the last turn: the
  // turn would give the rotation the label already has.
  if (camera.get() == facedCamera_ && !transform().PoseChangedSince(facedEpoch_) &&
      !camera->transform().PoseChangedSince(facedEpoch_))
    return;
  const Vector3 away = transform().position() - camera->transform().position();
  facedCamera_ = camera.get();
  if (glm::length(away) > 1e-6f) {
    // Both moved together (a camera that follows its racer): the same line of sight under a
    // parent turned the same way gives the local rotation the label already has.
    const Transform* parent = transform().parent();
    const Quaternion parentRotation = parent ? parent->rotation() : Quaternion(1, 0, 0, 0);
    if (!(turned_ && Same(away, facedAway_) && Same(parentRotation, facedParentRotation_) &&
          Same(transform().localRotation(), facedLocalRotation_))) {
      transform().SetRotation(LookRotation(away));
      turned_ = true;
      facedAway_ = away;
      facedParentRotation_ = parentRotation;
      facedLocalRotation_ = transform().localRotation();
    }
  }
  facedEpoch_ = Transform::AdvancePoseEpoch();
}

}  // namespace ss

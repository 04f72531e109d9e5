#include "screens/UiTapHint.h"

#include <cmath>

#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UiTapHint);

float UiTapHint::Closeness(float phase) {
  return 1 - Clamp01(std::abs(phase - kBestPhase) / kWindow);
}

void UiTapHint::Start() {
  const LevelModel& level = PlayModel::level();
  // Only the first campaign level teaches; elsewhere the hint never comes.
  dunked_ = level.isChallenging || level.index != 1;
  Show(false);
}

void UiTapHint::Show(bool show) {
  if (show == shown_) return;
  shown_ = show;
  if (hint) hint->SetActive(show);
}

void UiTapHint::Update() {
  auto human = Playground::player().As<Player>();
  const PlayerMovement* motion = human ? human->movement.get() : nullptr;
  // The race's first ball is thrown for the player; only a dunk after the hint has shown is
  // the player's own.
  if (motion && shownFrom_ >= 0 && motion->roadIndex > shownFrom_) dunked_ = true;
  const bool bouncing = motion && human->State() == Player::StateMode::Playing &&
                        motion->state == PlayerMovement::StateMode::Jumping && human->ball;
  Show(!dunked_ && bouncing);
  if (shown_ && shownFrom_ < 0) shownFrom_ = motion->roadIndex;
  if (!shown_) return;
  const float closeness = Closeness(motion->time);
  // The bar's fill stretches from its left end to the closeness.
  if (cue && cue->rectTransform().anchorMax().x != closeness)
    cue->rectTransform().SetAnchorMax({closeness, 1});
  if (label) {
    const char* words = closeness >= kNow ? "TAP NOW!" : "TAP TO THROW";
    if (label->text != words) label->text = words;
  }
}

}  // namespace ss

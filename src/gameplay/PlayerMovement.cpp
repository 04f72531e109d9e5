/*
 * Advances a racer's hop each frame and decides at its end what comes next. Update picks speed and
 * height by state, Jump moves the racer, and CheckTrigger handles the landing: bounce again, fly
 * on or finish. Dunk can cut a hop short from outside. Both ways of flying on go through FlyOn,
 * which expects roadIndex to be advanced and the phase to be back at 0.
 */
#include "gameplay/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "config/PimConfig.h"
#include "gameplay/CrackedMat.h"
#include "gameplay/GameSound.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Segment.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(PlayerMovement);

PlayerMovement& PlayerMovement::Setup(const PlayerModel& m) {
  model = m;
  gameplay = PimConfig::Gameplay();
  return *this;
}

void PlayerMovement::Start() {
  ResetPosition();
  time = Random::Range(0.0f, 0.5f);
  // Equal ends make the hop a bounce in place, and the random phase above keeps racers from
  // bouncing in step.
  lastPosition = nextposition;
  transform().SetPosition(nextposition);
}

void PlayerMovement::Update() {
  switch (state) {
    case StateMode::Jumping:
      Jump(gameplay.speed.x, gameplay.jump.y);
      break;
    case StateMode::Flying:
    case StateMode::Finishing:
      Jump(gameplay.speed.y, gameplay.jump.z);
      break;
    case StateMode::Finished:
      break;
  }
}

void PlayerMovement::Jump(float speed, float jumpHeight) {
  // Speed is in radians a second. The clamp makes the phase stop at exactly kPi, which
  // CheckTrigger tests for; at kPi / 2 the racer is halfway along and at full height.
  time = std::clamp(time + Time::deltaTime() * speed, 0.0f, kPi);
  Vector3 p = lastPosition + (nextposition - lastPosition) * (time / kPi);
  transform().SetPosition({p.x, p.y + std::abs(std::sin(time)) * jumpHeight, p.z});
  CheckTrigger();
}

void PlayerMovement::CheckTrigger() {
  if (time < kPi) return;
  if (state == StateMode::Finishing) {
    SetState(StateMode::Finished);
    transform().SetRotation(LookRotation({1, 0, 0}));
    const PlayModel::Stats& stats = PlayModel::stats();
    if (stats.winnerId == model.id && model.id == 0 && PlayModel::level().isChallenging)
      Segment::PlayGemParticle(roadIndex);
    return;
  }
  Segment::PlayTrampoline(roadIndex, model.id);
  time = 0;
  // Runs before forceFinish is read, so a listener that calls Finished takes effect on this same
  // landing.
  OnTouchGround.Invoke();
  lastPosition = nextposition;
  if (forceFinish) {
    forceFinish = false;
    while (!Segment::IsEnd(roadIndex)) ++roadIndex;
    // The search above ends even without an end segment, since IsEnd answers true past the track.
    ResetPosition();
    SetState(StateMode::Finishing);
    return;
  }
  // A cracked mat that has carried the racer its hops gives way: it flies on without a dunk.
  if (CrackedMat::GivesWay(roadIndex, model.id, state == StateMode::Flying)) {
    ++roadIndex;
    FlyOn();
    return;
  }
  if (state == StateMode::Flying) SetState(StateMode::Jumping);
  if (model.id == 0 && state == StateMode::Jumping)
    GameSound::Play(PimFactory::Sounds().jump, GameSound::RandomPitch());
}

// Also accepted in flight: the racer then turns from its place in mid-air toward the segment after
// the one it was heading for.
void PlayerMovement::Dunk() {
  if (state == StateMode::Finishing || state == StateMode::Finished) return;
  ++roadIndex;
  time = 0;
  OnTouchGround.Invoke();
  FlyOn();
}

void PlayerMovement::FlyOn() {
  // Starts the new flight where the racer is now, perhaps high in a bounce, so it does not snap
  // back to the mat.
  lastPosition = transform().position();
  PlayModel::stats().pathPassed = lastPosition.z;
  if (model.id == 0 && !forceFinish) PlayModel::stats().playerPathPassed = lastPosition.z;
  ++PlayModel::stats().currentSegmentIndex;
  ResetPosition();
  SetState(Segment::IsEnd(roadIndex) ? StateMode::Finishing : StateMode::Flying);
}

// On an end segment each call uses up a podium place, so call it once per finish; places go in
// order of take-off, not of landing.
void PlayerMovement::ResetPosition() {
  // The level builder guarantees a place; without one (logged by Segment) the racer stays
  // where its hop ends now.
  if (auto place = Segment::GetTrampoline(roadIndex, model.id)) nextposition = *place;
}

void PlayerMovement::SetState(StateMode next) {
  // Set before the event, so listeners that read the state see the new one.
  state = next;
  OnStateChanged.Invoke(next);
}

}  // namespace ss

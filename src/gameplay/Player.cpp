/*
 * Turns a racer's motion into its state, animations and ball handling. Setup subscribes to the
 * movement: a landing asks for a new ball, and a change of motion sets the state that decides
 * whether balls may be obtained or thrown. A throw takes the ball out from under the racer, lowers
 * the shared count in PlayModel and empties the hand, which lets the next landing or challenge
 * dunk refill it.
 */
#include "gameplay/Player.h"

#include "gameplay/Ball.h"
#include "gameplay/FloatingText.h"
#include "gameplay/GameSound.h"
#include "gameplay/Hud.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Squash.h"
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/TypeRegistry.h"
#include "ui/SimpleAnimation.h"

namespace ss {

SS_COMPONENT(Player);

Vector3 Player::Position() const {
  return movement ? movement->Position() : Vector3(0, 0, 0);
}

Player& Player::Setup(const PlayerModel& m) {
  model = m;
  SpawnBall();
  if (!movement) {
    Log::Error("Racer has no movement: " + name());
    return *this;
  }
  movement->Setup(m);
  // A second setup replaces the first one's subscriptions instead of doubling them.
  movement->OnTouchGround.RemoveListener(touchGroundListener_);
  movement->OnStateChanged.RemoveListener(motionListener_);
  Ref<Player> self(this);
  // The squash goes on the model under the racer, never on the racer itself, whose scale the
  // held ball would take along when thrown.
  if (animator && &animator->gameObject() != &gameObject() && !animator->GetComponent<Squash>())
    animator->gameObject().AddComponent<Squash>();
  touchGroundListener_ = movement->OnTouchGround.AddListener([self] {
    if (!self) return;
    if (self->animator)
      if (Ref<Squash> squash = self->animator->GetComponent<Squash>()) squash->Play();
    self->SpawnBall();
  });
  motionListener_ = movement->OnStateChanged.AddListener([self](PlayerMovement::StateMode s) {
    if (self) self->OnMotionChanged(s);
  });
  // Called directly because SpawnBall refuses while the state is Ready; this first ball therefore
  // skips the challenge count checks.
  ball = CreateBall();
  PlayAnimation(kHoldAnimation);
  if (Ref<Hud> hud = PimFactory::HUD::Create(&transform())) hud->Setup(m.id);
  return *this;
}

void Player::Play() {
  SetState(StateMode::Playing);
}

void Player::Finished() {
  if (movement) movement->Finished();
}

void Player::Losing() {
  SetState(StateMode::Losing);
}

void Player::Dunk(bool clean) {
  // Counted before SpawnBall: in a challenge with 0 balls left and none in the air, the dunk makes
  // it 1 and a new ball appears, where the reverse order would set Losing.
  PlayModel::AddBall(1);
  if (PlayModel::level().isChallenging) SpawnBall();
  if (movement) movement->Dunk();
  if (model.id == 0) {
    GameSound::Play(PimFactory::Sounds().goal, 1);
    ShowDunk(clean);
  }
}

void Player::ShowDunk(bool clean) {
  if (!Resources::Exists(kDunkText)) return;
  auto prefab = Resources::LoadPrefab(kDunkText);
  if (!prefab) return;
  // Under the racer, so the word rides along with its flight.
  Ref<GameObject> word = Instantiate(*prefab, &transform(), false);
  if (Ref<FloatingText> text = word ? word->GetComponent<FloatingText>() : Ref<FloatingText>())
    text->Show(clean ? "Perfect!" : "+1");
}

// Unlike ShootBall, this leaves currentBalls alone and has no state check, so it still works once
// the state is Finishing.
void Player::ReleaseBall() {
  if (!ball) return;
  ball->SetParent(transform().parent(), true);
  ball->gameObject().AddComponent<Ball>()->Release();
  ball.reset();
}

void Player::ShootBall() {
  if (!ball || !CanHandleBalls()) return;
  ball->SetParent(transform().parent(), true);
  PlayModel::RemoveBall();
  ball->gameObject().AddComponent<Ball>()->Shoot(*this);
  ball.reset();
  PlayAnimation(kThrowAnimation);
}

// The losing check goes first because an empty count with nothing in the air satisfies both
// checks. With 0 balls and 1 in the air the racer waits empty-handed; with 0 and 0 it loses.
// Outside challenges neither check stops it, so even a count of -3 yields a ball.
void Player::SpawnBall() {
  if (ball || !CanHandleBalls()) return;
  PlayAnimation(kHoldAnimation);
  if (CheckForLoseInChallenge()) return;
  if (CheckForEmptyBall()) return;
  ball = CreateBall();
}

bool Player::CheckForEmptyBall() const {
  return PlayModel::level().isChallenging && PlayModel::stats().currentBalls <= 0;
}

bool Player::CheckForLoseInChallenge() {
  const PlayModel::Stats& stats = PlayModel::stats();
  if (!PlayModel::level().isChallenging || stats.currentBalls > 0 || stats.midAirBalls > 0)
    return false;
  SetState(StateMode::Losing);
  return true;
}

void Player::OnMotionChanged(PlayerMovement::StateMode motion) {
  using Motion = PlayerMovement::StateMode;
  switch (motion) {
    case Motion::Jumping:
      PlayGroup(kBounceGroup);
      SetState(StateMode::Playing);
      break;
    case Motion::Flying:
      PlayGroup(kFlyGroup);
      SetState(StateMode::Flying);
      break;
    case Motion::Finishing:
      PlayGroup(kPodiumFlightGroup);
      SetState(StateMode::Finishing);
      ReleaseBall();
      break;
    case Motion::Finished: {
      // The first racer to finish claims winnerId, which is negative until then: if rival 2
      // arrives first it becomes 2, and the human later gets the other-place animation. It is
      // written before SetState so that listeners to Finished can read it.
      int& winnerId = PlayModel::stats().winnerId;
      if (winnerId < 0) {
        PlayGroup(kFirstPlaceGroup);
        winnerId = model.id;
      } else {
        PlayGroup(kOtherPlaceGroup);
      }
      SetState(StateMode::Finished);
      break;
    }
  }
}

// Stores the state before raising the event, so listeners see the new value; setting the same
// state again raises it again.
void Player::SetState(StateMode next) {
  state = next;
  OnStateChanged.Invoke(next);
}

bool Player::CanHandleBalls() const {
  return state == StateMode::Playing || state == StateMode::Flying;
}

Ref<Transform> Player::CreateBall() {
  Transform* parent = ballSpawnPoint ? ballSpawnPoint.get() : &transform();
  return PimFactory::Balls::Create(model.ballId, parent);
}

void Player::PlayAnimation(int id) {
  if (animator) animator->PlayById(id, false);
}

void Player::PlayGroup(int group) {
  if (animator) animator->PlayRandom(group, SimpleAnimation::Mode::StopPrevious);
}

}  // namespace ss

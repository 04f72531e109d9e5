/*
 * Gives a ball its physics body as it leaves the hand, then decides what its hits mean. Shoot
 * keeps the component on to apply the rules, while Release launches the same way and takes it
 * straight off. Kill, a basket, a block, dynamite or KnockAway ends a shot ball, each passing
 * through PreDestory so that PlayModel's count of balls in the air stays right.
 */
#include "gameplay/Ball.h"

#include "config/PimConfig.h"
#include "gameplay/GameSound.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

SS_COMPONENT(Ball);

Ball& Ball::Setup() {
  gameObject().AddComponent<SphereCollider>();
  rigid = gameObject().AddComponent<Rigidbody>();
  const Pim::Config::Gameplay& g = PimConfig::Gameplay();
  rigid->SetMass(g.ballRogid.x);
  rigid->SetDrag(g.ballRogid.y);
  rigid->SetInterpolation(RigidbodyInterpolation::Interpolate);
  rigid->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  // A ball moves only up and down and along the track, so it stays in its lane.
  rigid->SetConstraints(RigidbodyConstraints::FreezePositionX);
  Invoke(kLifetime, [this] { Kill(); });
  return *this;
}

// Setup has to run before Launch, which needs the body it creates.
Ball& Ball::Shoot(Player& thrower) {
  Setup();
  if (PlayModel::level().isChallenging) {
    isMidAirBall = true;
    PlayModel::AddMidAirBall();
    StartRoutine(FailRoutine());
  }
  player = Ref<Player>(thrower);
  Launch();
  return *this;
}

void Ball::Release() {
  Setup();
  Launch();
  Remove();
}

void Ball::Launch() {
  const Pim::Config::Gameplay& g = PimConfig::Gameplay();
  // The setting holds forward speed in x and upward speed in y: (8, 5) becomes the velocity (0, 5,
  // 8).
  rigid->SetVelocity({0, g.ballVelocity.y, g.ballVelocity.x});
}

Routine Ball::FailRoutine() {
  co_await WaitSeconds{kFailTime};
  PreDestory();
}

void Ball::Kill() {
  PreDestory();
  // Takes the whole object, where Remove takes only this component.
  Destroy(Ref<GameObject>(gameObject()));
  if (ThrownByHuman()) GameSound::Play(PimFactory::Sounds().ballPoof, GameSound::RandomPitch());
}

void Ball::KnockAway(Vector3 velocity) {
  if (removed_) return;
  if (rigid) rigid->SetVelocity(velocity);
  PreDestory();
  Remove();
}

// Several events can end the same ball; the flag lets only the first lower the count.
void Ball::PreDestory() {
  if (!isMidAirBall) return;
  isMidAirBall = false;
  PlayModel::RemoveMidAirBall();
}

void Ball::Remove() {
  removed_ = true;
  // This also stops a waiting FailRoutine, so a counted ball must go through PreDestory first or
  // it would stay counted.
  StopAllRoutines();
  Destroy(Ref<Component>(this));
}

bool Ball::ThrownByHuman() const {
  return player && player->Model().id == 0;
}

void Ball::OnTriggerEnter(Collider& other) {
  if (removed_) return;
  GameObject& object = other.gameObject();
  if (object.layer() == PhysicsLayer::Basket()) {
    if (player) player->Dunk(!touched_);
    PreDestory();
    // A basket scores once.
    Destroy(Ref<GameObject>(object));
    Remove();
    return;
  }
  if (PlayModel::level().isChallenging && ThrownByHuman() &&
      object.layer() == PhysicsLayer::DeathZone())
    player->Losing();
}

void Ball::OnCollisionEnter(const Collision& collision) {
  if (removed_ || !collision.gameObject) return;
  touched_ = true;
  const int layer = collision.gameObject->layer();
  // A ball rolling back leaves the count but keeps its rules, so it can still dunk.
  if (layer == PhysicsLayer::Ground() && rigid && rigid->velocity().z < 0) PreDestory();
  if (layer == PhysicsLayer::Block()) {
    if (Ref<Rigidbody> block = collision.rigidbody) {
      // Freed first, so that the block can move and turn on every axis. A ball moving at (0, 1, 3)
      // sends it off at (0, 10, 30).
      block->SetConstraints(RigidbodyConstraints::None);
      block->SetVelocity(rigid ? rigid->velocity() * kBlockPush : Vector3(0, 0, 0));
    } else {
      Log::Warning("Block has no rigid body to knock away: " + collision.gameObject->name());
    }
    PreDestory();
    Destroy(collision.gameObject, kBlockLifetime);
    Remove();
  }
  // A ball that sets the dynamite off is spent too: its bounce off the stick never dunks.
  if (layer == PhysicsLayer::Dynamite()) {
    PreDestory();
    Remove();
  }
  if (ThrownByHuman()) GameSound::Play(PimFactory::Sounds().ballHit, GameSound::RandomPitch());
}

}  // namespace ss

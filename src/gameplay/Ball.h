// A thrown or released ball. A held ball is an inert object under its racer's hand; this
// component is added when it leaves the hand and gives it its body and its rules:
//   basket (trigger)     the thrower dunks; the basket is used up; the ball flies on untracked
//   death zone (trigger) in a challenge, the human's ball makes the human lose
//   ground               a ball rolling back stops counting as in the air
//   block                the block is freed and knocked away, and gone a second later; the
//                        ball flies on untracked
//   spinning bar         the bar knocks the ball away (KnockAway); it flies on untracked
// A thrown ball is removed 5 seconds after the throw; in a challenge it stops counting as in
// the air after 3 seconds (the fail routine), or at its first basket, block or roll back.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/physics/PhysicsEvents.h"

namespace ss {

class Player;
class Rigidbody;

class Ball : public Component, public ITriggerEnterHandler, public ICollisionEnterHandler {
 public:
  static constexpr float kLifetime = 5;
  static constexpr float kFailTime = 3;
  static constexpr float kBlockPush = 10;
  static constexpr float kBlockLifetime = 1;

  Ref<Player> player;  // the thrower; none for a released ball
  Ref<Rigidbody> rigid;
  bool isMidAirBall = false;  // counted in PlayModel's midAirBalls

  // Gives the ball its collider and body, and schedules its Kill.
  Ball& Setup();
  Ball& Shoot(Player& thrower);
  // Thrown forward like a shot, then left as a plain body without rules or time-out.
  void Release();
  void Kill();
  // Knocked away by a moving obstacle: sent off at `velocity` and out of play, it flies on
  // untracked and can no longer dunk.
  void KnockAway(Vector3 velocity);

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void PreDestory();
  void Launch();
  // Takes the component off the ball; the object flies on as a plain body.
  void Remove();
  bool ThrownByHuman() const;
  Routine FailRoutine();

  bool touched_ = false;  // hit something before a basket: the dunk is not a clean one
  bool removed_ = false;  // removal waits for the end of the frame; no rule runs after it
};

}  // namespace ss

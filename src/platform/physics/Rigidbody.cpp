/*
 * Keeps a body's settings and passes them to the simulation body while there is one. Out of the
 * world, velocities and forces gather in fields; in it, `body_` holds the real velocity and the
 * getters read it from there. Setters store first and then call Changed, because the refresh is
 * handed this component and not the new value.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BulletSim.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace ss {

SS_COMPONENT(Rigidbody);

using physics_detail::FromBt;
using physics_detail::ToBt;

void Rigidbody::Changed() {
  if (!body_) return;
  if (auto* world = PhysicsWorld::Find()) world->RefreshBody(*this);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  Changed();
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  Changed();
}

void Rigidbody::SetIsKinematic(bool on) {
  // Setting the same value again must not disturb the body, since a change of kind makes it enter
  // the world anew.
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  velocity_ = Masked(velocity_);
  Changed();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  collisionDetection_ = mode;
  Changed();
}

Vector3 Rigidbody::Masked(Vector3 v) const {
  using C = RigidbodyConstraints;
  // Works on world axes: with only FreezePositionY set, (1, 2, 3) becomes (1, 0, 3).
  if (HasFlag(constraints_, C::FreezePositionX)) v.x = 0;
  if (HasFlag(constraints_, C::FreezePositionY)) v.y = 0;
  if (HasFlag(constraints_, C::FreezePositionZ)) v.z = 0;
  return v;
}

Vector3 Rigidbody::velocity() const {
  return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  velocity_ = Masked(velocity);
  // A kinematic body only has the value stored, as its transform moves it.
  if (body_ && !isKinematic_) {
    body_->setLinearVelocity(ToBt(velocity_));
    physics_detail::Activate(*body_);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  angularVelocity_ = velocity;
  if (body_ && !isKinematic_) {
    // The angular factor scales each axis, so an axis with factor 0 gets no spin.
    body_->setAngularVelocity(body_->getAngularFactor() * ToBt(velocity));
    physics_detail::Activate(*body_);
  }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_) return;
  // Turns an acceleration into a force by the mass at the time of the call: 3 on a mass of 2
  // becomes 6.
  if (mode == ForceMode::Acceleration) force *= mass_;
  bool continuous = mode == ForceMode::Force || mode == ForceMode::Acceleration;
  // An impulse of 6 on a mass of 2 changes the velocity by 3; the floor keeps a zero mass from
  // dividing by zero.
  Vector3 change = mode == ForceMode::VelocityChange ? force : force / std::max(mass_, 1e-4f);
  if (!body_) {
    // Out of the world: a force waits for the first step, an impulse changes the velocity now.
    if (continuous)
      pendingForce_ += force;
    else
      velocity_ = Masked(velocity_ + change);
    return;
  }
  // Woken first, because Bullet does not move a sleeping body.
  physics_detail::Activate(*body_);
  if (continuous)
    body_->applyCentralForce(ToBt(force));
  else
    body_->setLinearVelocity(ToBt(Masked(velocity() + change)));
}

bool Rigidbody::IsSleeping() const {
  return body_ && !isKinematic_ && !body_->isActive();
}

void Rigidbody::OnEnable() {
  // Enabling may create the world, while OnDisable uses Find so that a teardown never makes a new
  // one.
  PhysicsWorld::Get().MarkDirty(gameObject());
}

void Rigidbody::OnDisable() {
  if (auto* world = PhysicsWorld::Find()) world->MarkDirty(gameObject());
}

}  // namespace ss

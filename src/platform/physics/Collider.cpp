/*
 * Holds the colliders' settings and reports changes by marking the object dirty in the
 * PhysicsWorld; no Bullet shape is touched here.
 */
#include "platform/physics/Collider.h"

#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

SS_COMPONENT(SphereCollider);
SS_COMPONENT(BoxCollider);

Ref<Rigidbody> Collider::attachedRigidbody() const {
  return GetComponent<Rigidbody>();
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  Changed();
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  Changed();
}

void Collider::Changed() {
  // An inactive collider skips this, since OnEnable marks the object when it comes back.
  if (isActiveAndEnabled()) PhysicsWorld::Get().MarkDirty(gameObject());
}

void Collider::OnEnable() {
  PhysicsWorld::Get().MarkDirty(gameObject());
}

void Collider::OnDisable() {
  // Find can yield no world, and then there is nothing to mark.
  if (auto* world = PhysicsWorld::Find()) world->MarkDirty(gameObject());
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  Changed();
}

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  Changed();
}

}  // namespace ss

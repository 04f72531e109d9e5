// The physics world of one Runtime, on Bullet: made when the first collider or body is
// enabled, stepped once per fixed step (after the components' FixedUpdate), and telling the
// components about new contacts after each step. Between fixed steps it writes interpolated
// poses for bodies that ask for them. No Bullet type shows here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace ss {

class Collider;
class GameObject;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of the current Runtime, made on first use.
  static PhysicsWorld& Get();
  // Null while the current Runtime has none (or there is no Runtime).
  static PhysicsWorld* Find();

  // The colliders or body of this object changed: its simulation objects are made again
  // before the next step or query.
  void MarkDirty(GameObject& object);
  // A body's settings changed while it is in the world.
  void RefreshBody(Rigidbody& body);
  // The layer matrix changed: every pair is filtered again.
  void RefilterAll();

  std::vector<Ref<Collider>> OverlapSphere(Vector3 center, float radius, uint32_t layerMask);
  // The same into `hits` (emptied first), whose storage a caller may keep from one query to
  // the next.
  void OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                     std::vector<Ref<Collider>>& hits);
  Vector3 gravity() const;
  void SetGravity(Vector3 gravity);
  // Simulation objects in the world (one per static collider, one per body).
  int objectCount() const;
  // What a step has to simulate: dynamic bodies awake, and contact points of touching pairs.
  int awakeBodyCount() const;
  int contactPointCount() const;

  void FixedStep(float dt) override;
  void BeforeUpdate() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss

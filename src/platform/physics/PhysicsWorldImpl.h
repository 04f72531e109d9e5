// Inside the physics module only: the world's Bullet side, shared by the code that builds
// simulation objects from components (PhysicsBuild.cpp) and the code that keeps their poses
// and transforms in step (PhysicsSync.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletSim.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace ss {

namespace physics_detail {

inline bool Same(Vector3 a, Vector3 b) {
  return glm::length(a - b) < 1e-5f;
}
inline bool Same(Quaternion a, Quaternion b) {
  return std::abs(glm::dot(a, b)) > 1 - 1e-7f;
}

// Pairs pass when their layers collide in the matrix; parts of one object never meet.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    const Sim* sa = SimOf(static_cast<btCollisionObject*>(a->m_clientObject));
    const Sim* sb = SimOf(static_cast<btCollisionObject*>(b->m_clientObject));
    if (!sa || !sb || !sa->alive() || !sb->alive() || sa->object == sb->object) return false;
    return physics_detail::LayersCollide(sa->layer, sb->layer);
  }
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  using Sim = physics_detail::Sim;
  using Kind = physics_detail::Kind;
  using ContactEvent = physics_detail::ContactEvent;
  // Tables by object whose entries come and go with thrown balls: nodes from the pools.
  template <class V>
  using ObjectMap =
      std::unordered_map<GameObject*, V, std::hash<GameObject*>, std::equal_to<GameObject*>,
                         pool::Allocator<std::pair<GameObject* const, V>>>;

  physics_detail::BulletPools pools;  // first: Bullet allocates from the next member on
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::BulletWorld world{&dispatcher, &broadphase, &solver, &config};
  physics_detail::LayerFilter filter;
  physics_detail::ContactTracker contacts;
  std::vector<ContactEvent> events;  // kept between steps for its storage

  struct Entry {
    Ref<GameObject> ref;
    std::vector<std::unique_ptr<Sim>, pool::Allocator<std::unique_ptr<Sim>>> sims;
    uint64_t id = 0;  // the object's instance id, which orders it even after it is gone
  };
  ObjectMap<Entry> entries;
  ObjectMap<Ref<GameObject>> dirty;
  ObjectMap<Ref<GameObject>> flushing;  // Flush's spare table
  // The sims of `entries` that a step looks at, in the order the objects were made: bodies
  // and what rides on them (`moving`), and bodies held on every axis that rest (`held`), which
  // are looked at only when their transforms note a move. Colliders without a body are in
  // neither (see SyncMovedStatics).
  std::vector<Sim*> moving, held;
  std::vector<Sim*> notedHeld;  // SyncMovedStatics' held sims whose transforms moved
  std::vector<Ref<Collider>> buildSolid, buildTriggers;  // Build's scratch lists
  // Flush's scratch list: objects in the order they were made.
  std::vector<std::pair<uint64_t, GameObject*>> flushOrder;
  std::uint64_t syncedEpoch = 0;  // the transforms' pose epoch as of the last sync
  // The transforms of objects with colliders but no body note here when they move, so a step
  // looks at those that moved and not at every collider that stands along the track.
  std::shared_ptr<PoseLog> poseLog = std::make_shared<PoseLog>();
  std::vector<std::pair<uint64_t, Entry*>> movedOrder;  // SyncFromTransforms' scratch list
  // The fewest leaves the broadphase's tree of resting objects has had since it was last
  // looked at for its depth (see BalanceRestingTree).
  int restingTreeBase = 0;

  Impl();
  ~Impl();
  void Remove(Sim& s);
  void RemoveObject(GameObject* address);
  Sim& NewSim(Entry& entry, GameObject& go, Kind kind);
  void AddFollower(Sim& s);
  void AddBody(Sim& s);
  // Puts a body's settings into its simulation body, re-entering the world when its kind
  // changes (a kinematic body is filtered apart from dynamic ones).
  void Configure(Sim& s);
  void Build(GameObject& go);
  void Flush();
  // Puts a sim into the step list its kind and state call for, or takes it out.
  void Enlist(Sim& s);
  void Delist(Sim& s);
  // Fixed bodies woken by hand since the last look leave `held` for `moving`.
  void TakeWoken();
  // One body's part of SyncFromTransforms; `since` is the pose epoch of the last sync.
  void SyncBody(Sim& s, std::uint64_t since);
  // A changed scale or layer makes the object again: true when it was marked for that.
  bool MarkedForRemake(Sim& s, Transform& t);

  void Place(Sim& s, Vector3 p, Quaternion q);
  // Interpolated bodies go back to their simulated pose, so the step, queries, callbacks and a
  // rebuild see where they really are (FixedUpdate, which runs before, sees the blended one).
  void RestoreSimulatedPoses();
  // Static and kinematic objects follow their transforms; a dynamic body moved by hand is
  // put where it was moved to. A changed scale or layer makes the object again.
  void SyncFromTransforms();
  // The part of it for colliders without a body: those whose transforms moved.
  void SyncMovedStatics();
  // Wakes the sleeping bodies near a collider moved by hand, where it was and where it is.
  void WakeAround(btCollisionObject& moved, btVector3 oldMin, btVector3 oldMax);
  void WriteBack();
  void Prepare();
  // Colliders that stand still settle into the broadphase's tree of resting objects one by
  // one, in the order a track is built, which makes it a long chain: every moving body's
  // bounds and swept tests then walk most of the track each step. Once the tree has grown by
  // a good part (a level or part of one built), it is rebuilt balanced when it is too deep.
  void BalanceRestingTree();
};

}  // namespace ss

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

using namespace physics_detail;

namespace {

// A dynamic body slower than this (metres or radians per second) for Bullet's deactivation
// time (two seconds) falls asleep.
constexpr float kSleepSpeed = 0.1f;

// Bullet's damping is a share lost per second, compounded; drag here is lost per step.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float keep = std::max(0.0f, 1 - drag * dt);
  return std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
}

void* BulletAllocate(size_t size) {
  return pool::AllocateUnsized(size);
}

void BulletFree(void* block) {
  pool::FreeUnsized(block);
}

}  // namespace

// Once per process, before the first Bullet object: a block must go back to the allocator it
// came from. Bullet keeps its own alignment on top of these.
physics_detail::BulletPools::BulletPools() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pool::Pooling()) btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
  });
}

PhysicsWorld::Impl::Impl() {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Colliders without a body rest (see AddFollower); their bounds are updated when they move.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(ToBt(physics_detail::SettingsGravity()));
  // Event slots made up front, each with room for a few contact points: a step fills them in.
  events.resize(64);
  for (auto& e : events) e.collision.contacts.reserve(8);
  // The steps' lists and the object tables start with room for a long track's objects and a
  // race's balls, so that a race with more of them than any before does not grow them in a step.
  constexpr size_t kObjects = 2048;
  for (auto* list : {&moving, &held, &notedHeld}) list->reserve(kObjects);
  movedOrder.reserve(kObjects);
  world.ReserveWalkedObjects(kObjects);
  for (auto* table : {&dirty, &flushing}) table->reserve(kObjects);
  entries.reserve(kObjects);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [go, entry] : entries)
    for (auto& sim : entry.sims) Remove(*sim);
}

void PhysicsWorld::Impl::Remove(Sim& s) {
  if (!s.co) return;
  if (btRigidBody* rb = s.rb()) {
    if (s.body && s.body->body_ == rb) {
      // The component keeps its motion for when it enters the world again.
      s.body->velocity_ = FromBt(rb->getLinearVelocity());
      s.body->angularVelocity_ = FromBt(rb->getAngularVelocity());
      s.body->body_ = nullptr;
    }
    world.removeRigidBody(rb);
  } else {
    world.removeCollisionObject(s.co.get());
  }
  s.co.reset();
}

void PhysicsWorld::Impl::RemoveObject(GameObject* address) {
  auto it = entries.find(address);
  if (it == entries.end()) return;
  for (auto& sim : it->second.sims) {
    Delist(*sim);
    Remove(*sim);
  }
  entries.erase(it);
}

Sim& PhysicsWorld::Impl::NewSim(Entry& entry, GameObject& go, Kind kind) {
  auto sim = std::make_unique<Sim>();
  sim->kind = kind;
  sim->object = &go;
  sim->ref = Ref<GameObject>(go);
  sim->world = &world;
  sim->id = entry.id;
  sim->part = static_cast<uint32_t>(entry.sims.size());
  sim->layer = go.layer();
  sim->scale = go.transform().lossyScale();
  Vector3 p = go.transform().position();
  Quaternion q = go.transform().rotation();
  sim->prevPos = sim->currPos = sim->writtenPos = sim->frozenPos = p;
  sim->prevRot = sim->currRot = sim->writtenRot = q;
  entry.sims.push_back(std::move(sim));
  return *entry.sims.back();
}

void PhysicsWorld::Impl::AddFollower(Sim& s) {
  MakeShape(s);
  s.co = std::make_unique<btCollisionObject>();
  s.co->setCollisionShape(s.shape);
  s.co->setWorldTransform(Pose(s.currPos, s.currRot));
  s.co->setUserPointer(&s);
  int flags = s.co->getCollisionFlags();
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  int group = btBroadphaseProxy::StaticFilter;
  int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  if (s.kind == Kind::AttachedTrigger) {
    // It belongs to a body, so it meets static colliders too.
    group = btBroadphaseProxy::KinematicFilter;
    mask = btBroadphaseProxy::AllFilter;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  s.co->setCollisionFlags(flags);
  // A collider without a body never moves by itself: Bullet leaves its bounds alone until its
  // transform moves it (SyncFromTransforms). Bodies are always awake, so it still meets them.
  if (s.kind == Kind::Static) s.co->setActivationState(ISLAND_SLEEPING);
  world.addCollisionObject(s.co.get(), group, mask);
}

void PhysicsWorld::Impl::AddBody(Sim& s) {
  MakeShape(s);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s.shape, btVector3(1, 1, 1));
  info.m_startWorldTransform = Pose(s.currPos, s.currRot);
  auto rb = std::make_unique<btRigidBody>(info);
  rb->setUserPointer(&s);
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (s.trigger)
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  btRigidBody* raw = rb.get();
  s.co = std::move(rb);
  Rigidbody& b = *s.body;
  b.body_ = raw;
  Configure(s);
  if (!b.isKinematic()) {
    raw->setLinearVelocity(ToBt(b.Masked(b.velocity_)));
    raw->setAngularVelocity(raw->getAngularFactor() * ToBt(b.angularVelocity_));
    raw->applyCentralForce(ToBt(b.pendingForce_));
  }
  b.pendingForce_ = Vector3(0);
}

// Puts a body's settings into its simulation body, re-entering the world when its kind
// changes (a kinematic body is filtered apart from dynamic ones).
void PhysicsWorld::Impl::Configure(Sim& s) {
  btRigidBody* rb = s.rb();
  Rigidbody& b = *s.body;
  bool kinematic = b.isKinematic();
  s.kind = kinematic ? Kind::Kinematic : Kind::Dynamic;
  if (rb->isInWorld()) world.removeRigidBody(rb);
  using C = RigidbodyConstraints;
  RigidbodyConstraints c = b.constraints();
  // A body that can move on no axis (a crate waiting to be knocked away) goes into the world
  // as a fixed one: it meets moving bodies just the same (held on every axis, it never gives
  // way), but Bullet neither integrates it nor pairs it with the colliders around it, so a
  // track full of crates costs nothing per step. Changing its constraints makes it a body
  // again.
  const bool immovable = !kinematic && c == C::FreezeAll;
  float mass = kinematic || immovable ? 0 : std::max(b.mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    s.shape->calculateLocalInertia(mass, inertia);
    if (inertia.isZero()) inertia.setValue(mass, mass, mass);  // a body without a shape
  }
  rb->setMassProps(mass, inertia);
  rb->updateInertiaTensor();
  int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb->setCollisionFlags(flags);
  float dt = Time::fixedDeltaTime();
  rb->setDamping(DampingFor(b.drag(), dt), DampingFor(b.angularDrag(), dt));
  rb->setLinearFactor(btVector3(HasFlag(c, C::FreezePositionX) ? 0 : 1,
                                HasFlag(c, C::FreezePositionY) ? 0 : 1,
                                HasFlag(c, C::FreezePositionZ) ? 0 : 1));
  rb->setAngularFactor(btVector3(HasFlag(c, C::FreezeRotationX) ? 0 : 1,
                                 HasFlag(c, C::FreezeRotationY) ? 0 : 1,
                                 HasFlag(c, C::FreezeRotationZ) ? 0 : 1));
  if (kinematic) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
  }
  if (b.collisionDetectionMode() != CollisionDetectionMode::Discrete && !s.colliders.empty()) {
    // Sweep a sphere a little smaller than the shape whenever it moves more than half of it
    // in one step.
    btVector3 center;
    btScalar radius;
    s.shape->getBoundingSphere(center, radius);
    rb->setCcdMotionThreshold(radius * 0.5f);
    rb->setCcdSweptSphereRadius(radius * 0.9f);
  } else {
    rb->setCcdMotionThreshold(0);
    rb->setCcdSweptSphereRadius(0);
  }
  int group = kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
  int mask = btBroadphaseProxy::AllFilter;
  if (immovable) {
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  }
  world.addRigidBody(rb, group, mask);
  rb->setGravity(b.useGravity() && !kinematic && !immovable ? world.getGravity()
                                                            : btVector3(0, 0, 0));
  // A kinematic body is always awake (it wakes what it touches); a dynamic one falls asleep
  // once it has come to rest (kSleepSpeed for kSleepSeconds), costs nothing while asleep and
  // wakes when something hits it, when it is moved or pushed, or when its settings change; an
  // immovable one rests until it is freed.
  s.poseWatched = immovable;
  if (immovable) s.object->transform().Watch(poseLog);  // see SyncMovedStatics
  if (immovable) {
    rb->forceActivationState(ISLAND_SLEEPING);
  } else if (kinematic) {
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb->forceActivationState(ACTIVE_TAG);
    rb->setDeactivationTime(0);
    rb->setSleepingThresholds(kSleepSpeed, kSleepSpeed);
  }
  s.frozenPos = FromBt(rb->getWorldTransform().getOrigin());
  if (s.list != Sim::List::None) {  // a body already in the lists changed its settings
    Delist(s);
    Enlist(s);
  }
}

void PhysicsWorld::Impl::Build(GameObject& go) {
  if (go.destroying() || !go.activeInHierarchy()) return;
  Ref<Rigidbody> body;
  go.ForEachComponent<Rigidbody>([&](Rigidbody& b) {
    if (b.isActiveAndEnabled() && !body) body = Ref<Rigidbody>(&b);
  });
  // Kept between builds for their storage: a thrown ball is built every few frames.
  std::vector<Ref<Collider>>& solid = buildSolid;
  std::vector<Ref<Collider>>& triggers = buildTriggers;
  solid.clear();
  triggers.clear();
  go.ForEachComponent<Collider>([&](Collider& c) {
    if (c.isActiveAndEnabled()) (c.isTrigger() ? triggers : solid).emplace_back(&c);
  });
  if (!body && solid.empty() && triggers.empty()) return;
  Entry& entry = entries[&go];
  entry.ref = Ref<GameObject>(go);
  entry.id = go.InstanceId();
  struct EnlistAll {  // once the object's sims are all made
    Impl& impl;
    Entry& entry;
    ~EnlistAll() {
      for (auto& sim : entry.sims) impl.Enlist(*sim);
    }
  } enlist{*this, entry};
  if (!body) {
    for (auto* list : {&solid, &triggers})
      for (auto& c : *list) {
        Sim& s = NewSim(entry, go, Kind::Static);
        s.colliders = {c};
        s.trigger = c->isTrigger();
        AddFollower(s);
      }
    go.transform().Watch(poseLog);  // see SyncMovedStatics
    return;
  }
  Sim& s = NewSim(entry, go, body->isKinematic() ? Kind::Kinematic : Kind::Dynamic);
  s.body = body;
  const std::vector<Ref<Collider>>& parts = solid.empty() ? triggers : solid;
  s.colliders.assign(parts.begin(), parts.end());
  s.trigger = solid.empty() && !triggers.empty();
  AddBody(s);
  if (solid.empty()) return;
  for (auto& c : triggers) {
    Sim& t = NewSim(entry, go, Kind::AttachedTrigger);
    t.body = body;
    t.colliders = {c};
    t.trigger = true;
    AddFollower(t);
  }
}

void PhysicsWorld::Impl::Flush() {
  while (!dirty.empty()) {
    // The two maps trade places, so both keep their buckets (a flush every few frames
    // allocates no table); what is marked while building goes into the emptied one.
    ObjectMap<Ref<GameObject>> pending;
    pending.swap(flushing);
    pending.swap(dirty);
    // Objects leave and enter the world in the order they were made, never in the table's
    // order, which follows their addresses: Bullet's lists, and so the order its solver takes
    // contacts in, follow the order of adding and removing, and a seeded run must play the
    // same in every process. A destroyed object is ordered by the id its entry kept.
    flushOrder.clear();
    for (auto& [address, ref] : pending) {
      uint64_t id = 0;  // destroyed and never built: nothing to do, in any order
      if (ref) {
        id = ref->InstanceId();
      } else if (auto it = entries.find(address); it != entries.end()) {
        id = it->second.id;
      }
      flushOrder.emplace_back(id, address);
    }
    std::sort(flushOrder.begin(), flushOrder.end());
    for (const auto& [id, address] : flushOrder) {
      // A destroyed object's address may already serve a new one: only the Ref is trusted.
      const Ref<GameObject>& ref = pending.find(address)->second;
      RemoveObject(address);
      if (ref) Build(*ref);
    }
    pending.clear();
    if (flushing.bucket_count() < pending.bucket_count()) flushing.swap(pending);
  }
}

void PhysicsWorld::Impl::Enlist(Sim& s) {
  if (s.list != Sim::List::None || !s.co) return;
  // A fixed body at rest needs a look only when its transform notes a move.
  if (s.kind == Kind::Static) return;
  const bool rests = s.kind == Kind::Dynamic && s.poseWatched && !s.co->isActive();
  std::vector<Sim*>& list = rests ? held : moving;
  s.list = rests ? Sim::List::Held : Sim::List::Moving;
  list.insert(std::upper_bound(list.begin(), list.end(), &s, Sim::MadeBefore), &s);
}

void PhysicsWorld::Impl::Delist(Sim& s) {
  if (s.list == Sim::List::None) return;
  std::vector<Sim*>& list = s.list == Sim::List::Held ? held : moving;
  auto it = std::lower_bound(list.begin(), list.end(), &s, Sim::MadeBefore);
  if (it != list.end() && *it == &s) list.erase(it);
  s.list = Sim::List::None;
}

void PhysicsWorld::Impl::TakeWoken() {
  std::vector<btCollisionObject*>& woken = world.woken();
  for (btCollisionObject* co : woken) {
    auto* s = static_cast<Sim*>(co->getUserPointer());
    if (!s || s->co.get() != co || s->list != Sim::List::Held) continue;
    Delist(*s);
    Enlist(*s);
  }
  woken.clear();
}

}  // namespace ss

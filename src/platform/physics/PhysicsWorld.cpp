/*
 * Runs the Bullet simulation held in Impl and gives components steps, sphere queries and counts of
 * what is simulated. Changes reach it by two routes: dirty marks wait in a table until the next
 * step or query calls Prepare, while a refreshed body or a new gravity goes to the simulation
 * bodies at once. A step simulates, writes the results back and only then reports contacts, so
 * handlers run after the simulation has finished.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletSim.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

using namespace physics_detail;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete: unique_ptr needs the whole type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
  if (auto* w = Find()) return *w;
  auto world = std::make_unique<PhysicsWorld>();
  // Ownership moves into the Runtime on the next line, so the address is taken first.
  PhysicsWorld* raw = world.get();
  Runtime::Get().AddSystem(std::move(world));
  return *raw;
}

void PhysicsWorld::MarkDirty(GameObject& object) {
  impl_->dirty[&object] = Ref<GameObject>(object);
}

void PhysicsWorld::RefreshBody(Rigidbody& body) {
  auto it = impl_->entries.find(&body.gameObject());
  // An object without an entry has no simulation body yet, so there is nothing to refresh.
  if (it == impl_->entries.end()) return;
  for (auto& s : it->second.sims)
    if (s->co && s->rb() && s->body == Ref<Rigidbody>(body)) impl_->Configure(*s);
}

void PhysicsWorld::RefilterAll() {
  for (auto& [go, entry] : impl_->entries)
    if (entry.ref) impl_->dirty[go] = entry.ref;
}

Vector3 PhysicsWorld::gravity() const {
  return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
  impl_->world.setGravity(ToBt(gravity));
  for (auto& [go, entry] : impl_->entries)
    for (auto& s : entry.sims)
      if (s->kind == Kind::Dynamic && s->co && s->body) {
        btRigidBody* rb = s->rb();
        if (rb->getInvMass() <= 0) continue;  // held on every axis: it feels no gravity
        // Each Bullet body carries its own gravity, so one with useGravity off is set to zero
        // explicitly here.
        rb->setGravity(s->body->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
        rb->activate(true);  // a sleeping body feels the new gravity
      }
}

int PhysicsWorld::objectCount() const {
  return impl_->world.getNumCollisionObjects();
}

int PhysicsWorld::awakeBodyCount() const {
  int awake = 0;
  for (const btCollisionObject* co : impl_->world.walked().objects())
    if (!co->isStaticOrKinematicObject() && co->isActive()) ++awake;
  return awake;
}

int PhysicsWorld::contactPointCount() const {
  int points = 0;
  // A pair whose bounds overlap can have a manifold without contacts, which adds nothing:
  // manifolds with 4 and 0 points give 4.
  for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i)
    points += impl_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
  return points;
}

void PhysicsWorld::FixedStep(float dt) {
  impl_->Prepare();
  // Zero substeps makes Bullet advance once by exactly dt, rather than split time into fixed steps
  // of its own.
  impl_->world.stepSimulation(dt, 0);
  impl_->BalanceRestingTree();
  impl_->WriteBack();
  // Taken while being told, so a handler that steps the world again gets a buffer of its own.
  std::vector<ContactEvent> events = std::move(impl_->events);
  size_t count = impl_->contacts.Collect(impl_->dispatcher, events);
  impl_->contacts.Dispatch(events, count);
  for (size_t i = 0; i < count; ++i) {
    // The buffer outlives the step, so its references are dropped here; the elements stay for
    // reuse.
    events[i].self.reset();
    events[i].other.reset();
    events[i].collision.collider.reset();
    events[i].collision.gameObject.reset();
    events[i].collision.rigidbody.reset();
  }
  impl_->events = std::move(events);
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(Vector3 center, float radius,
                                                       uint32_t layerMask) {
  std::vector<Ref<Collider>> hits;
  OverlapSphere(center, radius, layerMask, hits);
  return hits;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                 std::vector<Ref<Collider>>& hits) {
  hits.clear();
  impl_->Prepare();
  // contactTest finds candidates by their broadphase bounds, which must match the current poses
  // first.
  impl_->world.updateAabbs();
  // A zero or negative radius becomes 0.0001, so the probe still has a valid shape.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(center, Quaternion(1, 0, 0, 0)));
  struct Result : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    uint32_t mask = 0;
    std::vector<Ref<Collider>>* hits = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Sim* s = SimOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
      if (!s || !s->alive()) return false;
      // The range test comes first because shifting 32 bits by a negative amount or by 32 and more
      // is undefined. Layer 3 with mask 8 passes: 8 >> 3 is 1.
      return s->layer >= 0 && s->layer < 32 && ((mask >> s->layer) & 1u);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
      // Bullet also reports near points; a positive distance means there is still a gap.
      if (cp.getDistance() > 0) return 0;
      bool probeIsA = a->getCollisionObject() == probe;
      const Sim* s = SimOf((probeIsA ? b : a)->getCollisionObject());
      if (!s || !s->alive() || s->colliders.empty()) return 0;
      // The probe may come as either side, so the index is taken from the other one.
      Ref<Collider> c = s->ColliderAt(probeIsA ? indexB : indexA);
      // One collider can yield several contact points but is listed once, in order of first
      // report.
      if (c && std::find(hits->begin(), hits->end(), c) == hits->end()) hits->push_back(c);
      return 0;
    }
  } result;
  result.probe = &probe;
  result.mask = layerMask;
  result.hits = &hits;
  impl_->world.contactTest(&probe, result);
}

}  // namespace ss

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletSim.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

using namespace physics_detail;

namespace {

bool Same(Vector3 a, Vector3 b) {
  return glm::length(a - b) < 1e-5f;
}
bool Same(Quaternion a, Quaternion b) {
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

// Bullet's damping is a share lost per second, compounded; drag here is lost per step.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float keep = std::max(0.0f, 1 - drag * dt);
  return std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  ContactTracker contacts;
  std::vector<ContactEvent> events;  // kept between steps for its storage

  struct Entry {
    Ref<GameObject> ref;
    std::vector<std::unique_ptr<Sim>> sims;
  };
  std::unordered_map<GameObject*, Entry> entries;
  std::unordered_map<GameObject*, Ref<GameObject>> dirty;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(physics_detail::SettingsGravity()));
  }

  ~Impl() {
    for (auto& [go, entry] : entries)
      for (auto& sim : entry.sims) Remove(*sim);
  }

  void Remove(Sim& s) {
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

  void RemoveObject(GameObject* address) {
    auto it = entries.find(address);
    if (it == entries.end()) return;
    for (auto& sim : it->second.sims) Remove(*sim);
    entries.erase(it);
  }

  Sim& NewSim(Entry& entry, GameObject& go, Kind kind) {
    auto sim = std::make_unique<Sim>();
    sim->kind = kind;
    sim->object = &go;
    sim->ref = Ref<GameObject>(go);
    sim->layer = go.layer();
    sim->scale = go.transform().lossyScale();
    Vector3 p = go.transform().position();
    Quaternion q = go.transform().rotation();
    sim->prevPos = sim->currPos = sim->writtenPos = sim->frozenPos = p;
    sim->prevRot = sim->currRot = sim->writtenRot = q;
    entry.sims.push_back(std::move(sim));
    return *entry.sims.back();
  }

  void AddFollower(Sim& s) {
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
    world.addCollisionObject(s.co.get(), group, mask);
  }

  void AddBody(Sim& s) {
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
  void Configure(Sim& s) {
    btRigidBody* rb = s.rb();
    Rigidbody& b = *s.body;
    bool kinematic = b.isKinematic();
    s.kind = kinematic ? Kind::Kinematic : Kind::Dynamic;
    if (rb->isInWorld()) world.removeRigidBody(rb);
    float mass = kinematic ? 0 : std::max(b.mass(), 1e-4f);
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
    using C = RigidbodyConstraints;
    RigidbodyConstraints c = b.constraints();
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
    world.addRigidBody(rb, group, btBroadphaseProxy::AllFilter);
    rb->setGravity(b.useGravity() && !kinematic ? world.getGravity() : btVector3(0, 0, 0));
    rb->setActivationState(DISABLE_DEACTIVATION);
    s.frozenPos = FromBt(rb->getWorldTransform().getOrigin());
  }

  void Build(GameObject& go) {
    if (go.destroying() || !go.activeInHierarchy()) return;
    Ref<Rigidbody> body;
    for (auto& b : go.GetComponents<Rigidbody>())
      if (b->isActiveAndEnabled() && !body) body = b;
    std::vector<Ref<Collider>> solid, triggers;
    for (auto& c : go.GetComponents<Collider>())
      if (c->isActiveAndEnabled()) (c->isTrigger() ? triggers : solid).push_back(c);
    if (!body && solid.empty() && triggers.empty()) return;
    Entry& entry = entries[&go];
    entry.ref = Ref<GameObject>(go);
    if (!body) {
      for (auto* list : {&solid, &triggers})
        for (auto& c : *list) {
          Sim& s = NewSim(entry, go, Kind::Static);
          s.colliders = {c};
          s.trigger = c->isTrigger();
          AddFollower(s);
        }
      return;
    }
    Sim& s = NewSim(entry, go, body->isKinematic() ? Kind::Kinematic : Kind::Dynamic);
    s.body = body;
    s.colliders = solid.empty() ? triggers : solid;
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

  void Flush() {
    while (!dirty.empty()) {
      auto pending = std::move(dirty);
      dirty.clear();
      for (auto& [address, ref] : pending) {
        // A destroyed object's address may already serve a new one: only the Ref is trusted.
        RemoveObject(address);
        if (ref) Build(*ref);
      }
    }
  }

  void Place(Sim& s, Vector3 p, Quaternion q) {
    Transform& t = s.object->transform();
    t.SetPosition(p);
    t.SetRotation(q);
    s.writtenPos = t.position();
    s.writtenRot = t.rotation();
  }

  // Interpolated bodies go back to their simulated pose, so the step, queries, callbacks and a
  // rebuild see where they really are (FixedUpdate, which runs before, sees the blended one).
  void RestoreSimulatedPoses() {
    for (auto& [go, entry] : entries)
      for (auto& s : entry.sims) {
        if (!s->alive() || !s->interpolated()) continue;
        Transform& t = s->object->transform();
        if (Same(t.position(), s->writtenPos) && Same(t.rotation(), s->writtenRot))
          Place(*s, s->currPos, s->currRot);
      }
  }

  // Static and kinematic objects follow their transforms; a dynamic body moved by hand is
  // put where it was moved to. A changed scale or layer makes the object again.
  void SyncFromTransforms() {
    for (auto& [go, entry] : entries) {
      if (!entry.ref) continue;
      for (auto& sp : entry.sims) {
        Sim& s = *sp;
        if (!s.co) continue;
        Transform& t = go->transform();
        if (go->layer() != s.layer || !Same(t.lossyScale(), s.scale)) {
          dirty[go] = entry.ref;
          break;
        }
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (s.kind == Kind::Dynamic) {
          btRigidBody* rb = s.rb();
          if (!Same(p, s.writtenPos) || !Same(q, s.writtenRot)) {
            rb->setWorldTransform(Pose(p, q));
            rb->setInterpolationWorldTransform(Pose(p, q));
            s.prevPos = s.currPos = s.writtenPos = s.frozenPos = p;
            s.prevRot = s.currRot = s.writtenRot = q;
          }
          s.stepVelocity = FromBt(rb->getLinearVelocity());
        } else if (!Same(p, s.currPos) || !Same(q, s.currRot)) {
          s.co->setWorldTransform(Pose(p, q));
          s.currPos = p;
          s.currRot = q;
        }
      }
    }
  }

  void WriteBack() {
    using C = RigidbodyConstraints;
    for (auto& [go, entry] : entries)
      for (auto& sp : entry.sims) {
        Sim& s = *sp;
        if (!s.alive() || s.kind != Kind::Dynamic || !s.body || !s.co) continue;
        btRigidBody* rb = s.rb();
        btTransform w = rb->getWorldTransform();
        Vector3 p = FromBt(w.getOrigin());
        // The solver may nudge a body along a frozen axis; hold it exactly.
        RigidbodyConstraints c = s.body->constraints();
        bool fx = HasFlag(c, C::FreezePositionX), fy = HasFlag(c, C::FreezePositionY),
             fz = HasFlag(c, C::FreezePositionZ);
        if (fx || fy || fz) {
          if (fx) p.x = s.frozenPos.x;
          if (fy) p.y = s.frozenPos.y;
          if (fz) p.z = s.frozenPos.z;
          w.setOrigin(ToBt(p));
          rb->setWorldTransform(w);
          rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
        }
        s.prevPos = s.currPos;
        s.prevRot = s.currRot;
        s.currPos = p;
        s.currRot = FromBt(w.getRotation());
        Place(s, s.currPos, s.currRot);
      }
  }

  void Prepare() {
    RestoreSimulatedPoses();
    Flush();
    SyncFromTransforms();
    Flush();
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
  if (auto* w = Find()) return *w;
  auto world = std::make_unique<PhysicsWorld>();
  PhysicsWorld* raw = world.get();
  Runtime::Get().AddSystem(std::move(world));
  return *raw;
}

void PhysicsWorld::MarkDirty(GameObject& object) {
  impl_->dirty[&object] = Ref<GameObject>(object);
}

void PhysicsWorld::RefreshBody(Rigidbody& body) {
  auto it = impl_->entries.find(&body.gameObject());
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
      if (s->kind == Kind::Dynamic && s->co && s->body)
        s->rb()->setGravity(s->body->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
}

int PhysicsWorld::objectCount() const {
  return impl_->world.getNumCollisionObjects();
}

void PhysicsWorld::FixedStep(float dt) {
  impl_->Prepare();
  impl_->world.stepSimulation(dt, 0);
  impl_->WriteBack();
  // Taken while being told, so a handler that steps the world again gets a buffer of its own.
  std::vector<ContactEvent> events = std::move(impl_->events);
  size_t count = impl_->contacts.Collect(impl_->dispatcher, events);
  impl_->contacts.Dispatch(events, count);
  for (size_t i = 0; i < count; ++i) {
    events[i].self.reset();
    events[i].other.reset();
    events[i].collision.collider.reset();
    events[i].collision.gameObject.reset();
    events[i].collision.rigidbody.reset();
  }
  impl_->events = std::move(events);
}

void PhysicsWorld::BeforeUpdate() {
  const TimeState& t = Runtime::Get().time();
  float alpha =
      std::clamp(static_cast<float>((t.time - t.fixedTime) / t.fixedDeltaTime), 0.0f, 1.0f);
  for (auto& [go, entry] : impl_->entries)
    for (auto& s : entry.sims) {
      if (!s->alive() || !s->interpolated()) continue;
      Transform& tr = s->object->transform();
      // A body moved by hand since the step keeps where it was put.
      if (!Same(tr.position(), s->writtenPos) || !Same(tr.rotation(), s->writtenRot)) continue;
      impl_->Place(*s, glm::mix(s->prevPos, s->currPos, alpha),
                   glm::slerp(s->prevRot, s->currRot, alpha));
    }
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(Vector3 center, float radius,
                                                       uint32_t layerMask) {
  impl_->Prepare();
  impl_->world.updateAabbs();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(center, Quaternion(1, 0, 0, 0)));
  struct Result : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    uint32_t mask = 0;
    std::vector<Ref<Collider>> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Sim* s = SimOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
      if (!s || !s->alive()) return false;
      return s->layer >= 0 && s->layer < 32 && ((mask >> s->layer) & 1u);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
      if (cp.getDistance() > 0) return 0;
      bool probeIsA = a->getCollisionObject() == probe;
      const Sim* s = SimOf((probeIsA ? b : a)->getCollisionObject());
      if (!s || !s->alive() || s->colliders.empty()) return 0;
      Ref<Collider> c = s->ColliderAt(probeIsA ? indexB : indexA);
      if (c && std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
      return 0;
    }
  } result;
  result.probe = &probe;
  result.mask = layerMask;
  impl_->world.contactTest(&probe, result);
  return result.hits;
}

}  // namespace ss

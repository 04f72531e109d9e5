#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace ss {

using namespace physics_detail;

void PhysicsWorld::Impl::Place(Sim& s, Vector3 p, Quaternion q) {
  Transform& t = s.object->transform();
  t.SetPosition(p);
  t.SetRotation(q);
  s.writtenPos = t.position();
  s.writtenRot = t.rotation();
}

// Interpolated bodies go back to their simulated pose, so the step, queries, callbacks and a
// rebuild see where they really are (FixedUpdate, which runs before, sees the blended one).
void PhysicsWorld::Impl::RestoreSimulatedPoses() {
  TakeWoken();
  for (Sim* s : moving) {
    // Resting bodies (and a track's blocks, which always rest) drop out at the first look.
    if (!s->co || !s->co->isActive() || !s->alive() || !s->interpolated()) continue;
    Transform& t = s->object->transform();
    if (Same(t.position(), s->writtenPos) && Same(t.rotation(), s->writtenRot))
      Place(*s, s->currPos, s->currRot);
  }
}

// A collider that does not move by itself was moved by hand: sleeping bodies around where it
// was or where it is now wake (one resting on it, one it was moved into), as Bullet does not
// wake them for a collider that has no motion of its own.
void PhysicsWorld::Impl::WakeAround(btCollisionObject& moved, btVector3 oldMin, btVector3 oldMax) {
  btBroadphaseProxy* proxy = moved.getBroadphaseHandle();
  if (!proxy) return;
  btVector3 lo = oldMin, hi = oldMax;
  lo.setMin(proxy->m_aabbMin);
  hi.setMax(proxy->m_aabbMax);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      auto* rb = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
      if (rb && rb->getInvMass() > 0 && !rb->isActive()) rb->activate(true);
      return true;
    }
  } waker;
  broadphase.aabbTest(lo - margin, hi + margin, waker);
}

// Colliders without a body follow their transforms; a changed scale or layer makes the object
// again. Only those whose transforms noted a move (or a new layer) since the last sync are
// looked at, in the order the objects were made, as the updates of Bullet's bounds follow it.
void PhysicsWorld::Impl::SyncMovedStatics() {
  movedOrder.clear();
  notedHeld.clear();
  for (Transform* t : poseLog->moved())
    if (auto it = entries.find(&t->gameObject()); it != entries.end())
      movedOrder.emplace_back(it->second.id, &it->second);
  poseLog->Clear();
  std::sort(movedOrder.begin(), movedOrder.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, entry] : movedOrder)
    for (auto& sim : entry->sims) {
      Sim& s = *sim;
      if (s.kind != Kind::Static) {
        // For the bodies' part of the sync; a held body is not in its list, so it is named.
        if (s.list == Sim::List::Held && !s.poseNoted) notedHeld.push_back(&s);
        s.poseNoted = true;
        continue;
      }
      if (!s.co || !s.alive()) continue;
      Transform& t = s.object->transform();
      if (MarkedForRemake(s, t)) continue;
      Vector3 p = t.position();
      Quaternion q = t.rotation();
      if (Same(p, s.currPos) && Same(q, s.currRot)) continue;
      btBroadphaseProxy* proxy = s.co->getBroadphaseHandle();
      const btVector3 oldMin = proxy ? proxy->m_aabbMin : btVector3(0, 0, 0);
      const btVector3 oldMax = proxy ? proxy->m_aabbMax : btVector3(0, 0, 0);
      s.co->setWorldTransform(Pose(p, q));
      world.updateSingleAabb(s.co.get());
      if (!s.trigger) WakeAround(*s.co, oldMin, oldMax);
      s.currPos = p;
      s.currRot = q;
    }
}

// Static and kinematic objects follow their transforms; a dynamic body moved by hand is
// put where it was moved to. A changed scale or layer makes the object again.
void PhysicsWorld::Impl::SyncFromTransforms() {
  const std::uint64_t since = syncedEpoch;
  syncedEpoch = Transform::AdvancePoseEpoch();
  SyncMovedStatics();
  // The moving bodies and the held ones that noted a move, together in the order the objects
  // were made (both lists are in that order).
  std::sort(notedHeld.begin(), notedHeld.end(), Sim::MadeBefore);
  size_t h = 0;
  for (Sim* s : moving) {
    while (h < notedHeld.size() && Sim::MadeBefore(notedHeld[h], s))
      SyncBody(*notedHeld[h++], since);
    SyncBody(*s, since);
  }
  while (h < notedHeld.size()) SyncBody(*notedHeld[h++], since);
  notedHeld.clear();
}

bool PhysicsWorld::Impl::MarkedForRemake(Sim& s, Transform& t) {
  if (s.object->layer() == s.layer && Same(t.lossyScale(), s.scale)) return false;
  dirty[s.object] = s.ref;
  return true;
}

void PhysicsWorld::Impl::SyncBody(Sim& s, std::uint64_t since) {
  if (!s.co) return;
  // A resting body stays where it is until its transform is moved (or its layer set); a
  // watched one's transform says so itself.
  const bool resting = s.kind == Kind::Dynamic && !s.co->isActive();
  const bool noted = s.poseNoted;
  s.poseNoted = false;
  if (resting && s.poseWatched && !noted) return;
  if (!s.alive()) return;
  Transform& t = s.object->transform();
  if (resting && !t.PoseChangedSince(since)) {
    if (s.object->layer() != s.layer) dirty[s.object] = s.ref;
    return;
  }
  if (MarkedForRemake(s, t)) return;
  Vector3 p = t.position();
  Quaternion q = t.rotation();
  if (s.kind == Kind::Dynamic) {
    btRigidBody* rb = s.rb();
    if (!Same(p, s.writtenPos) || !Same(q, s.writtenRot)) {
      rb->setWorldTransform(Pose(p, q));
      rb->setInterpolationWorldTransform(Pose(p, q));
      if (resting) {
        btBroadphaseProxy* proxy = rb->getBroadphaseHandle();
        const btVector3 oldMin = proxy ? proxy->m_aabbMin : btVector3(0, 0, 0);
        const btVector3 oldMax = proxy ? proxy->m_aabbMax : btVector3(0, 0, 0);
        world.updateSingleAabb(rb);
        // A sleeping body moved by hand wakes where it was put; a fixed one rests on, and
        // wakes what sleeps around it.
        if (rb->getInvMass() > 0)
          rb->activate(true);
        else if (!s.trigger)
          WakeAround(*rb, oldMin, oldMax);
      }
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

void PhysicsWorld::Impl::WriteBack() {
  using C = RigidbodyConstraints;
  TakeWoken();
  for (Sim* sp : moving) {
    Sim& s = *sp;
    // Resting: nothing moved it.
    if (s.kind != Kind::Dynamic || !s.co || !s.co->isActive() || !s.alive() || !s.body) continue;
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

void PhysicsWorld::Impl::BalanceRestingTree() {
  btDbvt& tree = broadphase.m_sets[1];
  const int leaves = tree.m_leaves;
  restingTreeBase = std::min(restingTreeBase, leaves);
  // Balls falling asleep and waking come and go; a track's colliders arrive by the dozen.
  if (leaves < restingTreeBase + 16 + restingTreeBase / 4) return;
  restingTreeBase = leaves;
  int shallow = 4;  // twice a balanced tree's depth, and some
  for (int n = leaves; n > 1; n >>= 1) shallow += 2;
  // Split down to a few leaves a node: Bullet's default joins the last 128 pair by pair, which
  // costs a 30-segment track milliseconds in one frame.
  if (tree.m_root && tree.maxdepth(tree.m_root) > shallow) tree.optimizeTopDown(4);
}

void PhysicsWorld::Impl::Prepare() {
  RestoreSimulatedPoses();
  Flush();
  SyncFromTransforms();
  Flush();
}

void PhysicsWorld::BeforeUpdate() {
  const TimeState& t = Runtime::Get().time();
  float alpha =
      std::clamp(static_cast<float>((t.time - t.fixedTime) / t.fixedDeltaTime), 0.0f, 1.0f);
  impl_->TakeWoken();
  for (Sim* s : impl_->moving) {
    if (!s->co || !s->co->isActive() || !s->alive() || !s->interpolated()) continue;
    Transform& tr = s->object->transform();
    // A body moved by hand since the step keeps where it was put.
    if (!Same(tr.position(), s->writtenPos) || !Same(tr.rotation(), s->writtenRot)) continue;
    impl_->Place(*s, glm::mix(s->prevPos, s->currPos, alpha),
                 glm::slerp(s->prevRot, s->currRot, alpha));
  }
}

}  // namespace ss

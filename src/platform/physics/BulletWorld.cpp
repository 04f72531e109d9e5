/*
 * Keeps a sorted list of the objects a step has to visit and runs several of Bullet's per-step
 * walks over it. Adding, removing and waking objects pass through BulletWorld, which updates the
 * list around Bullet's own array changes. The island manager refers to that same list: it numbers
 * the objects before unions are found and writes the island tags back afterwards.
 */
#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletSim.h"

#include <algorithm>
#include <new>

namespace ss::physics_detail {

bool WalkedObjects::Resting(const btCollisionObject& co) {
  const int flags = co.getCollisionFlags();
  return (flags & btCollisionObject::CF_STATIC_OBJECT) &&
         !(flags & btCollisionObject::CF_KINEMATIC_OBJECT) &&
         co.getActivationState() == ISLAND_SLEEPING;
}

// The binary search works only while objects_ is sorted by world index, so each insert and erase
// must keep that order.
std::vector<btCollisionObject*>::iterator WalkedObjects::At(int worldIndex) {
  return std::lower_bound(
      objects_.begin(), objects_.end(), worldIndex,
      [](const btCollisionObject* o, int i) { return o->getWorldArrayIndex() < i; });
}

void WalkedObjects::Added(btCollisionObject& co) {
  if (!Resting(co)) {
    objects_.push_back(&co);  // the array's last object
    return;
  }
  // What Bullet's island numbering gives a static object every step.
  co.setIslandTag(-1);
  co.setCompanionId(-2);
  co.setHitFraction(1);
}

// Runs before Bullet's removal, while the indices are still the old ones. With walked indices 0,
// 2, 5 and 5 last in the array, removing 2 erases it and takes out 5 too, leaving 0; Removed then
// puts that last object back at 2.
void WalkedObjects::Removing(btCollisionObject& co, btCollisionObject* last) {
  lastMoves_ = false;
  if (co.getWorldArrayIndex() < 0) return;  // not in the array: nothing moves
  auto it = At(co.getWorldArrayIndex());
  if (it != objects_.end() && *it == &co) objects_.erase(it);
  // The last object is the walked list's last one, if it is walked at all.
  lastMoves_ = last && last != &co && !objects_.empty() && objects_.back() == last;
  if (lastMoves_) objects_.pop_back();
}

void WalkedObjects::Removed(btCollisionObject* last, int hole) {
  if (!lastMoves_) return;
  lastMoves_ = false;
  objects_.insert(At(hole), last);
}

bool WalkedObjects::Wake(btCollisionObject& co) {
  const int index = co.getWorldArrayIndex();
  if (index < 0) return false;  // not in a world
  auto it = At(index);
  if (it != objects_.end() && *it == &co) return false;
  objects_.insert(it, &co);
  return true;
}

// Tags count only objects that are neither static nor kinematic: a dynamic, a kinematic and a
// dynamic object get 0, no new tag and 1, and the union-find is sized 2. findUnions joins by these
// tags, so it comes last.
void WalkedIslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  int index = 0;
  for (btCollisionObject* co : walked_.objects()) {
    if (!co->isStaticOrKinematicObject()) co->setIslandTag(index++);
    co->setCompanionId(-1);
    co->setHitFraction(1);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void WalkedIslandManager::storeIslandActivationState(btCollisionWorld* /*world*/) {
  btUnionFind& islands = getUnionFind();
  int index = 0;
  // Same order and same filter as updateActivationState, so index matches the tag given there;
  // find then returns the root shared by the whole island.
  for (btCollisionObject* co : walked_.objects()) {
    if (!co->isStaticOrKinematicObject()) {
      co->setIslandTag(islands.find(index));
      // The islands find their objects by their place in the world's array.
      islands.getElement(index).m_sz = co->getWorldArrayIndex();
      co->setCompanionId(-1);
      ++index;
    } else {
      co->setIslandTag(-1);
      co->setCompanionId(-2);
    }
  }
}

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                         btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made its own manager; ours takes its place (freed the way the base frees it).
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  // The base destructor frees the manager with btAlignedFree, so its memory must come from
  // btAlignedAlloc.
  void* memory = btAlignedAlloc(sizeof(WalkedIslandManager), 16);
  m_islandManager = new (memory) WalkedIslandManager(walked_);
  m_ownsIslandManager = true;
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::addCollisionObject(btCollisionObject* co, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(co, group, mask);
  // Added may append to the walked list, so the object must already stand last in Bullet's array.
  walked_.Added(*co);
}

void BulletWorld::removeCollisionObject(btCollisionObject* co) {
  // The base would pass a body on to the virtual removeRigidBody, nesting one Untrack inside
  // another; going there directly tracks the removal once.
  if (btRigidBody* body = btRigidBody::upcast(co)) {
    removeRigidBody(body);
    return;
  }
  Untrack(*co, [&] { btDiscreteDynamicsWorld::removeCollisionObject(co); });
}

void BulletWorld::removeRigidBody(btRigidBody* body) {
  Untrack(*body, [&] { btDiscreteDynamicsWorld::removeRigidBody(body); });
}

void BulletWorld::Wake(btCollisionObject& co) {
  if (walked_.Wake(co)) woken_.push_back(&co);
}

void BulletWorld::updateAabbs() {
  // A forced update covers resting objects too, so it needs Bullet's full walk.
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  // Only active objects have their bounds updated; resting ones are never active.
  for (btCollisionObject* co : walked_.objects())
    if (co->isActive()) updateSingleAabb(co);
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* co : walked_.objects()) {
    btRigidBody* body = btRigidBody::upcast(co);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

void Activate(btRigidBody& body) {
  // Read before activate, which ends the sleep that Resting tests for.
  const bool resting = WalkedObjects::Resting(body);
  body.activate(true);
  if (!resting || WalkedObjects::Resting(body)) return;
  const Sim* sim = SimOf(&body);
  if (sim && sim->world) sim->world->Wake(body);
}

}  // namespace ss::physics_detail

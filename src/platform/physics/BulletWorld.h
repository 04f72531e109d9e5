// Inside the physics module only: Bullet's dynamics world, made to leave resting colliders out
// of its per-step walks. Bullet looks at every collision object each step to update bounds,
// save kinematic motion and number the simulation islands; on a long track nearly all of them
// are colliders without a body that never move, and each of those walks does nothing for
// them. This world keeps its own list of the other objects, in the order of Bullet's object
// array, and walks that one instead, so every step does the same work in the same order.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

namespace ss::physics_detail {

// The objects a step must look at: all but the resting ones, in the order of the world's
// object array (the order Bullet's own walks take).
class WalkedObjects {
 public:
  // A static object (not kinematic) that is asleep: nothing in a step changes it, and its
  // bounds are updated only when it is moved by hand.
  static bool Resting(const btCollisionObject& co);
  // A new object, just appended to the world's array.
  void Added(btCollisionObject& co);
  // An object is about to leave the array; `last` is the array's last object, which Bullet
  // moves into the place it leaves.
  void Removing(btCollisionObject& co, btCollisionObject* last);
  // After the removal: `last` now stands at `hole`.
  void Removed(btCollisionObject* last, int hole);
  // A resting object that starts to move (woken by hand) joins the list; false when it is
  // there already (or not in a world).
  bool Wake(btCollisionObject& co);
  const std::vector<btCollisionObject*>& objects() const { return objects_; }
  void Reserve(size_t count) { objects_.reserve(count); }

 private:
  std::vector<btCollisionObject*>::iterator At(int worldIndex);
  std::vector<btCollisionObject*> objects_;
  bool lastMoves_ = false;
};

// Numbers the islands over the walked objects only; what it writes is what Bullet's own
// manager writes when it walks them all (resting objects keep the values it gave them).
class WalkedIslandManager : public btSimulationIslandManager {
 public:
  explicit WalkedIslandManager(const WalkedObjects& walked) : walked_(walked) {}
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;

 private:
  const WalkedObjects& walked_;
};

class BulletWorld : public btDiscreteDynamicsWorld {
 public:
  BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
              btConstraintSolver* solver, btCollisionConfiguration* config);
  ~BulletWorld() override;

  void addCollisionObject(btCollisionObject* co, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* co) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;
  // A resting object woken by hand (activated) is looked at by the steps from now on.
  void Wake(btCollisionObject& co);
  const WalkedObjects& walked() const { return walked_; }
  // Room for this many walked objects, so a race with more of them than any before does not
  // grow the list inside a step.
  void ReserveWalkedObjects(size_t count) {
    walked_.Reserve(count);
    woken_.reserve(count);
  }
  // The resting objects woken since the list was last emptied, for the world's own lists.
  std::vector<btCollisionObject*>& woken() { return woken_; }

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  // Runs Bullet's removal of `co` (which moves the array's last object into its place) and
  // keeps the walked list in step.
  template <class Remove>
  void Untrack(btCollisionObject& co, Remove remove) {
    const int hole = co.getWorldArrayIndex();
    btCollisionObject* last =
        m_collisionObjects.size() ? m_collisionObjects[m_collisionObjects.size() - 1] : nullptr;
    walked_.Removing(co, last);
    std::erase(woken_, &co);
    remove();
    walked_.Removed(last, hole);
  }

  WalkedObjects walked_;
  std::vector<btCollisionObject*> woken_;
};

// Wakes a body by hand (as btCollisionObject::activate(true)); a fixed body the world had left
// out of its walks is looked at again.
void Activate(btRigidBody& body);

}  // namespace ss::physics_detail

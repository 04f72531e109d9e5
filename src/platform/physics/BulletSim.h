// Inside the physics module only: the Bullet side of colliders and bodies. One Sim is one
// Bullet collision object and the components it stands for.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Pool.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/Rigidbody.h"

namespace ss::physics_detail {

class BulletWorld;

inline btVector3 ToBt(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(Vector3 p, Quaternion q) {
  return btTransform(ToBt(q), ToBt(p));
}

// Static: a collider without a body. AttachedTrigger: a trigger collider on a body object that
// also has solid colliders; it follows the body's transform.
enum class Kind { Static, Dynamic, Kinematic, AttachedTrigger };

// Bullet's own allocations go to the pools (Pool.h), so bodies and shapes made and removed in
// play (a ball a throw) do not call the heap; made before the world's Bullet objects.
struct BulletPools {
  BulletPools();
};

// One simulation object and what it stands for. Sims are made and dropped with their bodies,
// so they and their lists live in the pools too.
struct Sim {
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { pool::Free(block, size); }

  Kind kind = Kind::Static;
  GameObject* object = nullptr;  // valid only while `ref` is
  Ref<GameObject> ref;
  Ref<Rigidbody> body;
  // The compound's children, in order (or the one shape).
  std::vector<Ref<Collider>, pool::Allocator<Ref<Collider>>> colliders;
  std::vector<std::unique_ptr<btCollisionShape>, pool::Allocator<std::unique_ptr<btCollisionShape>>>
      shapes;
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCollisionObject> co;  // a btRigidBody for Dynamic and Kinematic
  BulletWorld* world = nullptr;           // the world `co` is made for
  bool trigger = false;
  int layer = 0;
  Vector3 scale{1, 1, 1};
  // The poses of the last two steps (interpolation) and what was last written to the transform.
  Vector3 prevPos{0}, currPos{0}, writtenPos{0};
  Quaternion prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0}, writtenRot{1, 0, 0, 0};
  Vector3 frozenPos{0};  // where a body with frozen axes is held on them
  Vector3 stepVelocity{0};
  // A body held on every axis has its transform watched (see SyncMovedStatics): while it
  // rests, a step looks at it only when its transform noted a move.
  bool poseWatched = false;
  bool poseNoted = false;
  // Where the sim stands in the world's step lists (see PhysicsWorld::Impl), ordered by the
  // object's instance id and the sim's place among the object's sims.
  enum class List : uint8_t { None, Moving, Held };
  List list = List::None;
  uint64_t id = 0;
  uint32_t part = 0;

  btRigidBody* rb() const { return btRigidBody::upcast(co.get()); }
  // The order of the world's step lists: the object's instance id, then the sim's place.
  static bool MadeBefore(const Sim* a, const Sim* b) {
    return a->id != b->id ? a->id < b->id : a->part < b->part;
  }
  bool alive() const { return static_cast<bool>(ref); }
  // The collider of a compound child (or the only one); none for a body without colliders.
  Ref<Collider> ColliderAt(int index) const {
    if (colliders.empty()) return {};
    return index >= 0 && index < static_cast<int>(colliders.size()) ? colliders[index]
                                                                    : colliders[0];
  }
  bool interpolated() const {
    return kind == Kind::Dynamic && body &&
           body->interpolation() == RigidbodyInterpolation::Interpolate;
  }
};

inline const Sim* SimOf(const btCollisionObject* co) {
  return co ? static_cast<const Sim*>(co->getUserPointer()) : nullptr;
}

// Makes the sim's shape from its colliders at its scale: the one shape, or a compound with one
// child per collider, in order.
void MakeShape(Sim& s);

// A new contact, to be told to the components of `self`.
struct ContactEvent {
  Ref<GameObject> self;
  Ref<Collider> other;
  bool trigger = false;
  Collision collision;
};

// Turns Bullet's contact manifolds into enter events: a collider pair is told once, in the
// step in which it starts touching.
class ContactTracker {
 public:
  ContactTracker();
  // Fills `events` (kept from step to step, so its storage is reused) with this step's new
  // contacts and returns how many there are; entries past that count are left over.
  size_t Collect(btCollisionDispatcher& dispatcher, std::vector<ContactEvent>& events);
  // Tells the first `count` events' components; handlers may add, remove or destroy while
  // being told.
  void Dispatch(std::vector<ContactEvent>& events, size_t count);

 private:
  using Key = std::pair<uint64_t, uint64_t>;
  // One touching contact point of a collider pair, in the order Bullet reported it.
  struct Touch {
    Key key;
    uint32_t order;
    const Sim* a;
    const Sim* b;
    Collider* ca;
    Collider* cb;
    ContactPoint point;  // as seen from a
  };
  std::vector<Touch> touches_;
  // Collider pairs (by instance id) that touched after the last step, sorted; and this step's.
  std::vector<Key> touching_, now_;
  std::vector<Ref<Component>> targets_;
};

}  // namespace ss::physics_detail

// Contact callbacks. A component takes them by implementing these interfaces; the components
// of both objects of a pair (disabled ones too) are told once, when the pair starts touching,
// after the physics step (so a callback may add, change or destroy bodies). One side of the pair
// must carry a Rigidbody; a collision also needs one that is not kinematic.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Object.h"

namespace ss {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vector3 point{0, 0, 0};   // world space
  Vector3 normal{0, 1, 0};  // from the other collider towards this one
  float separation = 0;     // negative while the shapes overlap
};

struct Collision {
  Ref<Collider> collider;  // the other collider
  Ref<GameObject> gameObject;
  Ref<Rigidbody> rigidbody;  // the other body; none for a static collider
  // This body's velocity minus the other's, just before the step in which they met.
  Vector3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;  // at least one

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

class ITriggerEnterHandler {
 public:
  virtual ~ITriggerEnterHandler() = default;
  // `other` is the collider on the other side: the trigger, or what entered it.
  virtual void OnTriggerEnter(Collider& other) = 0;
};

class ICollisionEnterHandler {
 public:
  virtual ~ICollisionEnterHandler() = default;
  virtual void OnCollisionEnter(const Collision& collision) = 0;
};

}  // namespace ss

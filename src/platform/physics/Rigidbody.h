// A body moved by the physics step: mass, drag, gravity, velocity, constraints, interpolation
// and continuous collision. Its shape is the solid colliders on the same object. Values set
// before the body first enters the world (the next fixed step) are kept and applied then.
#pragma once

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

class btRigidBody;

namespace ss {

// World axes a body may not move along or turn about. The numbers are those of the prefab
// field "constraints".
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Interpolate: between fixed steps the transform of a dynamic body shows the pose blended from
// the last two steps, so it moves smoothly at any frame rate (it lags up to one step behind).
// In fixed steps and contact callbacks the transform holds the simulated pose. Kinematic
// bodies are where their transform puts them.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// Continuous modes sweep the body along its motion each step, so a fast small body cannot
// pass through a thin collider between two steps.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2 };

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody : public Component {
 public:
  bool IsBehaviour() const override { return false; }

  float mass() const { return mass_; }
  void SetMass(float mass);
  // Share of the speed lost per second (0: none).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // A kinematic body is moved by its transform only and pushes dynamic bodies out of its way.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation interpolation) { interpolation_ = interpolation; }
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // World-space velocity; components along frozen axes are dropped.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  // Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  // Force and Acceleration act over the next step; Impulse and VelocityChange at once.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // A dynamic body that has come to rest (slower than 0.1 per second for two seconds) sleeps:
  // the step leaves it alone until it is hit, moved, pushed or changed. A body held on every
  // axis rests from the start; a kinematic body never sleeps.
  bool IsSleeping() const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    v("constraints", constraints_);
    v("interpolation", interpolation_);
    v("collisionDetectionMode", collisionDetection_);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  // Settings changed: a body in the world takes them at once.
  void Changed();
  Vector3 Masked(Vector3 v) const;

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
  // Held while the body is out of the world, and handed over when it enters.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  Vector3 pendingForce_{0, 0, 0};
  btRigidBody* body_ = nullptr;  // the simulation's body while it is in the world
};

}  // namespace ss

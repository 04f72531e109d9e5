// Colliders give an object its shape for physics. On an object with a Rigidbody the solid
// colliders are that body's shape; a collider without a body is static and follows its
// object's transform. A trigger pushes nothing and reports what enters it (PhysicsEvents.h);
// a trigger on a body object moves with the body. Colliders on child objects of a body are
// static colliders of their own: put a body's colliders on the body's object.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class Rigidbody;

class Collider : public Component {
 public:
  bool IsBehaviour() const override { return false; }

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);

  // The rigid body on this object, or none for a static collider.
  Ref<Rigidbody> attachedRigidbody() const;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("isTrigger", isTrigger_);
    v("center", center_);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The shape changed: the world makes it again before the next step or query.
  void Changed();

 private:
  bool isTrigger_ = false;
  Vector3 center_{0, 0, 0};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("radius", radius_);
  }

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("size", size_);
  }

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace ss

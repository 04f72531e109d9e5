// Placement of a scene object: local position, rotation and scale under a parent, and the
// ordered list of children. World values are computed from the parent chain on demand and
// kept until the transform or one of its ancestors changes (placement or parent).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Pool.h"
#include "platform/core/Component.h"

namespace ss {

class Transform;

// A transform's children. The lists live in the pools: objects with children (a thrown ball,
// an effect) are made and destroyed all through a race, and their lists should not call the
// heap each time.
using TransformList = std::vector<Transform*, pool::Allocator<Transform*>>;

// The watched transforms (see Transform::Watch) whose world pose or object's layer may have
// changed since the log was last cleared, each once, in the order they were first moved.
class PoseLog {
 public:
  PoseLog() { moved_.reserve(1024); }
  const std::vector<Transform*>& moved() const { return moved_; }
  // Forgets them all: each is noted again when it next moves.
  void Clear();

 private:
  friend class Transform;
  std::vector<Transform*> moved_;
};

class Transform : public Component {
 public:
  ~Transform() override;
  bool IsBehaviour() const override { return false; }

  Transform* parent() const { return parent_; }
  const TransformList& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  Transform* root();
  // Finds a descendant by a path of names ("Panel/Start").
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;

  // worldPositionStays keeps the world placement (the local values change to match).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
    OnLocalPositionChanged();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Touch();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
  }
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(Vector3 degrees);

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 degrees);
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

  // Turns the object so that its forward axis points at the target, keeping worldUp up.
  void LookAt(Vector3 target, Vector3 worldUp = {0, 1, 0});
  void Translate(Vector3 delta) { SetPosition(position() + delta); }

  // Copies placement values (and rectangle values, for rectangle transforms) from another.
  virtual void CopyFrom(const Transform& other);

  // Whether this transform's world pose may have changed since `epoch` (a value of
  // AdvancePoseEpoch): its own pose or parent, or any parent's, changed since then. Physics
  // uses it to skip colliders that stand still.
  bool PoseChangedSince(std::uint64_t epoch) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->poseStamp_ >= epoch) return true;
    return false;
  }
  // Starts a new epoch and returns it: changes from now on are stamped with it.
  static std::uint64_t AdvancePoseEpoch() {
    return poseEpoch_.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  // Notes this transform in `log` whenever its world pose may change (its own placement or
  // parent changes, or any parent's does) or its object's layer is set, so a system can look
  // at the few that moved instead of all it keeps (physics: colliders that stand still). A
  // transform is watched by one log at a time and stays watched until it is destroyed.
  void Watch(std::shared_ptr<PoseLog> log);
  bool watched() const { return static_cast<bool>(poseLog_); }

  template <class V>
  void Fields(V& v) {
    Touch();  // a read may write the fields
    v("position", localPosition_);
    v("rotation", localRotation_);
    v("scale", localScale_);
  }

 protected:
  // Rectangle transforms recompute their layout when the parent changes; worldPositionStays
  // tells them whether the world placement or the local layout values are to be kept.
  virtual void OnParentChanged(bool /*worldPositionStays*/) {}
  // Rectangle transforms take a position set through SetLocalPosition or SetPosition into
  // their anchored position.
  virtual void OnLocalPositionChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  Transform* parent_ = nullptr;
  TransformList children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};

  // Every change of placement or parent comes through here: it stamps the pose and drops the
  // world values kept for this transform and its subtree, noting the watched ones.
  void Touch() {
    poseStamp_ = poseEpoch_.load(std::memory_order_relaxed);
    if (cached_ || watchBelow_) DropWorld();
  }
  void DropWorld();
  // Puts this watched transform in its log, once until the log is cleared.
  void NoteMoved();
  // Marks this transform and its parents as having a watched transform at or below them, so
  // a change of any of them walks down to it.
  void MarkWatchedBelow();
  Matrix4 LocalMatrix() const;

  // World values, each computed from the parent's same value (the inverse from the matrix),
  // so one is kept only while the parent keeps its own: a transform that keeps nothing has
  // a subtree that keeps nothing, and dropping stops there.
  enum : std::uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8 };
  mutable std::uint8_t cached_ = 0;
  mutable Matrix4 worldMatrix_;
  mutable Matrix4 worldInverse_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_;

  inline static std::atomic<std::uint64_t> poseEpoch_{1};
  std::uint64_t poseStamp_ = poseEpoch_.load(std::memory_order_relaxed);

  std::shared_ptr<PoseLog> poseLog_;  // set while watched
  bool watchBelow_ = false;           // this or a descendant is watched (kept once set)
  bool noted_ = false;                // in poseLog_'s list
  friend class PoseLog;
};

// An object's layer decides what its colliders meet: a watched transform notes the change.
inline void GameObject::SetLayer(int layer) {
  layer_ = layer;
  if (transform_ && transform_->poseLog_) transform_->NoteMoved();
}

// Rotation that looks along forward with the given up, as the engine defines it (+z forward).
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
Quaternion EulerDegrees(Vector3 degrees);

}  // namespace ss

#include "platform/core/GameObjectTemplates.h"

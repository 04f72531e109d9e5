/*
 * Keeps a tree of scene placements in which only the local values are stored as truth. World
 * getters climb the parent chain, fill the caches on the way down and mark them in cached_.
 * Setters turn a world value into a local one through the parent, write it, then call Touch, which
 * drops the caches below and puts watched transforms in their PoseLog. Code that writes a local
 * field directly must call Touch afterwards, or stale world values stay in use.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/base/Containers.h"
#include "platform/core/Scene.h"

namespace ss {

// The rightmost factor acts on a vector first, so qy * qx * qz turns about z, then x, then y.
// Swapping factors gives another rotation as soon as two angles are non-zero.
Quaternion EulerDegrees(Vector3 degrees) {
  // Applied as z, then x, then y, as the engine's convention has it.
  Vector3 r = glm::radians(degrees);
  Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

// Builds an orthonormal basis whose columns are right, up and forward. With forward (0,0,1) and up
// (0,1,0), cross(up, f) is (1,0,0) and the result is the identity. A forward shorter than 1e-6 has
// no direction and also gives the identity.
Quaternion LookRotation(Vector3 forward, Vector3 up) {
  if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
  Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along up: pick any right axis.
    r = glm::cross(Vector3(0, 0, 1), f);
    // Reached when up and forward both lie along z, where the second cross product vanishes too.
    if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
  }
  r = glm::normalize(r);
  // The up passed in need not be perpendicular to forward; this recomputed one is, as the matrix
  // must be a pure rotation for quat_cast.
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

void PoseLog::Clear() {
  // The flags must be reset along with the list: a transform left with noted_ set would return
  // early from NoteMoved and never be listed again.
  for (Transform* t : moved_) t->noted_ = false;
  moved_.clear();
}

Transform::~Transform() {
  // The log holds plain pointers, so a listed transform has to take itself out before it goes.
  if (noted_) EraseOne(poseLog_->moved_, this);
}

void Transform::Watch(std::shared_ptr<PoseLog> log) {
  if (poseLog_ == log) return;
  // Leaves the old log's list while poseLog_ still points to it. Resetting noted_ lets the new log
  // list this transform at its next move.
  if (noted_) {
    EraseOne(poseLog_->moved_, this);
    noted_ = false;
  }
  poseLog_ = std::move(log);
  if (poseLog_) MarkWatchedBelow();
}

void Transform::NoteMoved() {
  if (noted_) return;
  noted_ = true;
  poseLog_->moved_.push_back(this);
}

void Transform::MarkWatchedBelow() {
  // Stops at the first marked transform, because a marked one has all its parents marked already.
  // SetParent keeps that true by marking the new parents.
  for (Transform* t = this; t && !t->watchBelow_; t = t->parent_) t->watchBelow_ = true;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// For "Panel/Start" the first pass takes "Panel" and sets start to 6, the second takes "Start" and
// ends. Each step follows the first child with a matching name that is not being destroyed and
// never goes back, so a second "Panel" is not searched.
Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* child : current->children_)
      if (!child->gameObject().destroying() && child->gameObject().name() == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(current);
}

// Counts the transform itself as its own child, which makes SetParent refuse a transform as its
// own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// World values and the active state are read first, since they depend on the old parent. The lists
// are then relinked, the placement restored, and subclasses told. Activity is propagated last,
// when the hierarchy and placement are settled.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  GameObject& go = gameObject();
  bool wasActive = go.activeInHierarchy();
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Scene& scene = go.scene();
  if (parent_)
    EraseOne(parent_->children_, this);
  else
    scene.RemoveRoot(*this);
  parent_ = parent;
  if (watchBelow_ && parent_) parent_->MarkWatchedBelow();
  Touch();
  if (parent_)
    parent_->children_.push_back(this);
  else
    scene.AddRoot(*this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1);
    // Undoes the product lossyScale makes: a world scale of 6 under a parent scale of 2 becomes 3
    // locally. An axis where the parent's scale is 0 gets 0 instead of a division by zero.
    localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
    Touch();
  }
  OnParentChanged(worldPositionStays);
  bool nowActive = go.activeInHierarchy();
  if (wasActive != nowActive) go.PropagateActive(nowActive);
}

// Roots have no parent list, so their place is looked up among the scene's roots. Returns -1 when
// the list does not hold this transform.
int Transform::GetSiblingIndex() const {
  auto find = [this](const auto& list) {
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  };
  return parent_ ? find(parent_->children_) : find(gameObject().scene().roots());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [this, index](auto& list) {
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The clamp uses the size after the erase: among 4 siblings the highest index is 3, which is
    // the end. This is how SetAsLastSibling can pass a huge index.
    list.insert(list.begin() + std::clamp(index, 0, static_cast<int>(list.size())), this);
  };
  if (parent_)
    move(parent_->children_);
  else
    move(gameObject().scene().roots_);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

Vector3 Transform::localEulerAngles() const {
  return glm::degrees(glm::eulerAngles(localRotation_));
}
void Transform::SetLocalEulerAngles(Vector3 degrees) {
  localRotation_ = EulerDegrees(degrees);
  Touch();
}

void Transform::DropWorld() {
  cached_ = 0;
  if (poseLog_) NoteMoved();
  // A child that keeps no values but has a watched transform below must still be visited, or that
  // one's move would go unnoted.
  for (Transform* child : children_)
    if (child->cached_ || child->watchBelow_) child->DropWorld();
}

Matrix4 Transform::LocalMatrix() const {
  // Scale is applied first, then rotation, then translation.
  return glm::translate(Matrix4(1), localPosition_) * glm::toMat4(localRotation_) *
         glm::scale(Matrix4(1), localScale_);
}

Matrix4 Transform::localToWorldMatrix() const {
  if (!(cached_ & kMatrix)) {
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
    cached_ |= kMatrix;
  }
  return worldMatrix_;
}

Matrix4 Transform::worldToLocalMatrix() const {
  if (!(cached_ & kInverse)) {
    worldInverse_ = glm::inverse(localToWorldMatrix());
    cached_ |= kInverse;
  }
  return worldInverse_;
}

Vector3 Transform::position() const {
  // Needs only the parent's matrix, so reading a position does not build this transform's own.
  return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1))
                 : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(world, 1)) : world;
  Touch();
  OnLocalPositionChanged();
}

Quaternion Transform::rotation() const {
  if (!(cached_ & kRotation)) {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    cached_ |= kRotation;
  }
  return worldRotation_;
}

void Transform::SetRotation(Quaternion world) {
  // Removes the parent's turn from the left: under a parent turned 90 degrees about y, a world
  // turn of 120 about y is stored as 30.
  localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
  Touch();
}

Vector3 Transform::eulerAngles() const {
  return glm::degrees(glm::eulerAngles(rotation()));
}
void Transform::SetEulerAngles(Vector3 degrees) {
  SetRotation(EulerDegrees(degrees));
}

Vector3 Transform::lossyScale() const {
  if (!(cached_ & kScale)) {
    // Multiplies axis by axis up the chain and takes no account of rotations between the levels.
    worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    cached_ |= kScale;
  }
  return worldScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1));
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  // A target at this transform's own position gives LookRotation no direction, so the world
  // rotation becomes the identity.
  SetRotation(LookRotation(target - position(), worldUp));
}

void Transform::CopyFrom(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  // An object swapping its transform for another kind keeps it watched.
  if (other.poseLog_ && &other != this && &other.gameObject() == &gameObject()) {
    Watch(other.poseLog_);
    if (other.watchBelow_) MarkWatchedBelow();
  }
  Touch();
}

}  // namespace ss

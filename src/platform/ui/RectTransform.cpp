/*
 * Places interface rectangles by turning anchors, pivot, size delta and anchored position into the
 * base transform's local x and y. Setters that must keep the current place first settle any
 * position inherited from a plain transform, then write their values, move the shared layout epoch
 * on and push new positions down the subtree. World-space queries sync the ancestors, topmost
 * first, before they read a matrix. Moves made through the base transform come back as a new
 * anchored position, and writingLocal_ marks the writes made here so that they are not fed back.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"

namespace ss {

SS_COMPONENT(RectTransform);

namespace {
Vector2 XY(Vector3 v) {
  return {v.x, v.y};
}
// The class is final: the exact type is the whole check.
const RectTransform* AsRect(const Transform* t) {
  return t && typeid(*t) == typeid(RectTransform) ? static_cast<const RectTransform*>(t) : nullptr;
}
RectTransform* AsRect(Transform* t) {
  return const_cast<RectTransform*>(AsRect(static_cast<const Transform*>(t)));
}
}  // namespace

RectTransform& RectTransform::Require(GameObject& object) {
  if (auto* rt = AsRect(&object.transform())) return *rt;
  return *object.ReplaceTransform<RectTransform>();
}

Rect RectTransform::parentRect() const {
  const RectTransform* p = AsRect(parent());
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
  return RectIn(parentRect());
}

Rect RectTransform::RectIn(const Rect& pr) const {
  // Anchors 0 and 1 in a parent 200 wide with a delta of -20 give 200 * 1 - 20 = 180, and a pivot
  // of 0.5 puts the left edge at -90. Equal anchors cancel the parent's size and leave the delta
  // alone.
  Vector2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::ReferencePointIn(const Rect& pr) const {
  // Anchors 0.2 and 0.6 with pivot 0.5 blend to 0.4; in a parent that starts at x = -100 and is
  // 200 wide, the point is -100 + 80 = -20.
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

Vector2 RectTransform::anchoredPosition() const {
  // While the flag is set anchored_ is stale, so the value is worked out from the local position
  // without storing it.
  if (localIsTruth_) return XY(localPosition()) - ReferencePoint();
  return anchored_;
}

// Must run before anchors or pivot change: the reference point depends on them, so converting
// later would give another anchored position for the same place.
void RectTransform::Absorb() {
  anchored_ = anchoredPosition();
  localIsTruth_ = false;
}

void RectTransform::SyncSelfIn(const Rect& parentRect) {
  const Vector2 reference = ReferencePointIn(parentRect);
  if (localIsTruth_) {  // Absorb, with the reference point at hand
    anchored_ = XY(localPosition()) - reference;
    localIsTruth_ = false;
  }
  Vector3 local = localPosition();
  Vector2 want = reference + anchored_;
  // An exact match skips the write, so syncing a settled element does not touch the base
  // transform.
  if (XY(local) == want) return;
  // The flag makes OnLocalPositionChanged return at once. Without it a sync would move the epoch
  // on and recompute anchored_ from a rounded sum.
  writingLocal_ = true;
  SetLocalPosition({want.x, want.y, local.z});
  writingLocal_ = false;
}

void RectTransform::OnLocalPositionChanged() {
  if (writingLocal_) return;
  // Children need no sync here: their positions depend on this rectangle, which is measured from
  // the pivot and does not change when the element moves.
  LayoutChanged();
  anchored_ = XY(localPosition()) - ReferencePoint();
  localIsTruth_ = false;
}

void RectTransform::SyncTree() {
  SyncTreeIn(parentRect());
}

void RectTransform::SyncTreeIn(const Rect& parentRect) {
  SyncSelfIn(parentRect);
  // Syncing moves elements but never changes a rectangle, so this one holds for every child.
  const Rect mine = RectIn(parentRect);
  // A plain child ends the walk on its branch, so rectangles below it need a sync of their own.
  for (Transform* child : children())
    if (auto* rt = AsRect(child)) rt->SyncTreeIn(mine);
}

void RectTransform::SyncUp() const {
  const_cast<RectTransform*>(this)->SyncUpRect();
}

Rect RectTransform::SyncUpRect() {
  // Every rectangle above is synced, the topmost first; only the parent's rectangle counts
  // for this one (one above a plain transform still moves it).
  Rect pr{};
  if (RectTransform* p = AsRect(parent())) {
    pr = p->SyncUpRect();
  } else {
    // Only the nearest rectangle above is called, since it climbs further by itself. Its result is
    // dropped and pr stays empty, which matches parentRect() under a plain parent.
    for (Transform* t = parent(); t; t = t->parent())
      if (RectTransform* above = AsRect(t)) {
        above->SyncUpRect();
        break;
      }
  }
  SyncSelfIn(pr);
  return RectIn(pr);
}

void RectTransform::Changed() {
  LayoutChanged();
  SyncTree();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  Absorb();
  anchorMin_ = v;
  Changed();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Absorb();
  anchorMax_ = v;
  Changed();
}

void RectTransform::SetPivot(Vector2 v) {
  Absorb();
  pivot_ = v;
  Changed();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  // No Absorb is needed, because the new value replaces whatever place was pending.
  anchored_ = v;
  localIsTruth_ = false;
  Changed();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Absorb();
  sizeDelta_ = v;
  Changed();
}

Vector2 RectTransform::offsetMin() const {
  // With size 100, pivot 0.5 and anchored position 10, the offsets are 10 - 50 = -40 and 10 + 50 =
  // 60.
  return anchoredPosition() - sizeDelta_ * pivot_;
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  Absorb();
  // The opposite corner must stay put, so the shift is split by the pivot. From offsets -40 and 60
  // with pivot 0.5, setting -20 shifts by 20: the anchored position goes from 10 to 20 and the
  // size from 100 to 80, which leaves the upper offset at 20 + 40 = 60.
  Vector2 shift = v - offsetMin();
  anchored_ += shift * (Vector2(1, 1) - pivot_);
  sizeDelta_ -= shift;
  Changed();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Absorb();
  Vector2 shift = v - offsetMax();
  anchored_ += shift * pivot_;
  sizeDelta_ += shift;
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vector2 parentSize = parentRect().size();
  Vector2 delta = sizeDelta_;
  // Solves the size formula of RectIn for the delta: a size of 150 in a parent 200 wide with
  // anchors 0 and 1 needs 150 - 200 = -50.
  delta[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

void RectTransform::SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition,
                                    Vector2 sizeDelta) {
  // Repeating the same values leaves the epoch alone, so trees already synced at it stay valid.
  // The position is compared through the getter because anchored_ may be stale.
  if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && sizeDelta == sizeDelta_ &&
      anchoredPosition == this->anchoredPosition())
    return;
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  sizeDelta_ = sizeDelta;
  anchored_ = anchoredPosition;
  localIsTruth_ = false;
  Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  // The other axis keeps its place, so a pending position has to be settled before the anchors
  // move.
  Absorb();
  Vector2 pos = anchored_;
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  // For size 40, inset 10 and pivot 0.5, the left edge gives 10 + 20 = 30 and the top edge -10 -
  // 20 = -30, as the pivot then lies below its anchor.
  pos[axis] = fromEnd ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  anchored_ = pos;
  Changed();
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
  SyncUp();
  Rect r = rect();
  Matrix4 m = localToWorldMatrix();
  auto at = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
  return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()),
          at(r.xMax(), r.yMin())};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  auto c = worldCorners();
  std::copy(c.begin(), c.end(), corners);
}

const Camera* RectTransform::eventCamera() const {
  const Canvas* root = nullptr;
  // The loop runs to the root and later matches overwrite earlier ones, so the topmost enabled
  // canvas decides.
  for (const Transform* t = this; t; t = t->parent())
    if (auto c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c.get();
  if (!root || root->renderMode != CanvasRenderMode::WorldSpace) return nullptr;
  // A canvas in the world without a camera of its own is seen through the main camera.
  if (!root->worldCamera) return Camera::main().get();
  return root->worldCamera.get();
}

Rect RectTransform::screenRect() const {
  auto corners = worldCorners();
  const Camera* camera = eventCamera();
  // The inverted infinite start lets the first corner set both limits; a turned element may have
  // its extremes at any corner.
  Vector2 lo(INFINITY, INFINITY), hi(-INFINITY, -INFINITY);
  for (Vector3 c : corners) {
    Vector2 p = camera ? XY(camera->WorldToScreenPoint(c)) : XY(c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
  return ScreenPointToLocalPoint(screen, eventCamera(), local);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera,
                                            Vector2& local) const {
  SyncUp();
  // Without a camera, world x and y are taken as pixels and the ray runs straight along z.
  Vector3 origin(screen.x, screen.y, 0), direction(0, 0, 1);
  if (camera) std::tie(origin, direction) = camera->ScreenPointToRay(screen);
  Matrix4 m = localToWorldMatrix();
  Vector3 planePoint(m * Vector4(0, 0, 0, 1));
  Vector3 normal = glm::normalize(Vector3(m * Vector4(0, 0, 1, 0)));
  float facing = glm::dot(direction, normal);
  // Guards the division below; local is left unwritten on this path.
  if (std::abs(facing) < 1e-6f) return false;
  float t = glm::dot(planePoint - origin, normal) / facing;
  Vector3 hit = origin + direction * t;
  local = XY(Vector3(glm::inverse(m) * Vector4(hit, 1)));
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  // The order matters: local is filled only on success, and the conversion also syncs the
  // ancestors.
  return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

void RectTransform::CopyFrom(const Transform& other) {
  LayoutChanged();
  Transform::CopyFrom(other);
  if (auto* rt = AsRect(&other)) {
    anchorMin_ = rt->anchorMin_;
    anchorMax_ = rt->anchorMax_;
    pivot_ = rt->pivot_;
    sizeDelta_ = rt->sizeDelta_;
    // Read through the getter, since the source may itself hold a pending position.
    anchored_ = rt->anchoredPosition();
    localIsTruth_ = false;
  } else {
    // A plain transform's place is kept. One that is only now becoming a rectangle (no
    // parent yet) and sits at the origin takes the default anchored values instead.
    localIsTruth_ = parent() != nullptr || XY(localPosition()) != Vector2(0, 0);
  }
  if (parent()) SyncTree();
}

void RectTransform::OnParentChanged(bool /*worldPositionStays*/) {
  // Keeping the world place went through SetPosition, which already moved the anchored
  // position; keeping the layout keeps the anchored values as they are.
  LayoutChanged();
  // A position still pending from a plain transform is turned into an anchored one here, against
  // the new parent's rectangle.
  SyncTree();
}

}  // namespace ss

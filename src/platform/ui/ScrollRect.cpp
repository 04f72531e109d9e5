/*
 * Moves a content rectangle behind a view, by pointer drags and by the speed left over from them.
 * The drag handlers place the content relative to where the drag began. LateUpdate springs or
 * coasts while nothing is dragged, measures the speed while something is, and then reports a
 * changed position. Both paths use CalculateOffset, which tells how far the content must move to
 * cover the view again; bounds are compared in the view's local space.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(ScrollRect);

namespace {

// How far an edge follows a pull of `over` beyond it: less and less as the pull grows.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize but does not reach it: a pull of 100 in a view of 200 gives (1
  // - 1 / 1.275) * 200, about 43.
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target, reaching it in about smoothTime.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Approximates e to the power -x, and stays between 0 and 1 however long the frame was.
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step has passed the target, from either side; stopping there prevents swinging
  // back.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

}  // namespace

void ScrollRect::Awake() {
  RectTransform::Require(gameObject());
}

// Ends a drag under way, so that enabling the component again resumes neither the drag nor the
// coasting.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

RectTransform& ScrollRect::viewRect() const {
  if (viewport) return *viewport;
  return RectTransform::Require(gameObject());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect r = viewRect().rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  if (!content) return {};
  RectTransform& view = viewRect();
  Bounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  // Going through world corners takes in the content's scale and rotation; the result is the box
  // around them in view space.
  for (Vector3 corner : content->worldCorners()) {
    Vector3 local = view.InverseTransformPoint(corner);
    b.min = glm::min(b.min, Vector2(local));
    b.max = glm::max(b.max, Vector2(local));
  }
  return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0, 0);
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  c.min += delta;
  c.max += delta;
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Vector2 excess = view.size() - c.size();
  Vector2 pivot = content->pivot();
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      // Content 100 high in a view of 300 with pivot 1 is extended downwards by 200, so its top
      // edge is the one held to the view.
      c.min[a] -= excess[a] * pivot[a];
      c.max[a] += excess[a] * (1 - pivot[a]);
    }
  // After the widening above the content is no smaller than the view, so at most one edge per axis
  // can leave a gap. A left edge at 30 against a view starting at 0 gives -30.
  if (horizontal) {
    if (c.min.x > view.min.x)
      offset.x = view.min.x - c.min.x;
    else if (c.max.x < view.max.x)
      offset.x = view.max.x - c.max.x;
  }
  if (vertical) {
    if (c.max.y < view.max.y)
      offset.y = view.max.y - c.max.y;
    else if (c.min.y > view.min.y)
      offset.y = view.min.y - c.min.y;
  }
  return offset;
}

float ScrollRect::NormalizedAxis(int axis) const {
  if (!content) return 0;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = c.size()[axis] - view.size()[axis];
  // Content that fits has no range to divide by, so the answer is one end or the other.
  if (hidden <= 0.01f) return view.min[axis] > c.min[axis] ? 1.0f : 0.0f;
  // With the view from 0 to 100 and content from -50 to 250, 200 is hidden and the position is 50
  // / 200 = 0.25. Zero means left or bottom, 1 right or top.
  return (view.min[axis] - c.min[axis]) / hidden;
}

Vector2 ScrollRect::normalizedPosition() const {
  return {NormalizedAxis(0), NormalizedAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedAxis(value.x, 0);
  SetNormalizedAxis(value.y, 1);
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
  if (!content) return;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = c.size()[axis] - view.size()[axis];
  if (hidden <= 0) return;  // all of it is in view: nothing to scroll
  // The inverse of NormalizedAxis: 0.25 of 200 hidden puts the content's edge 50 before the
  // view's. The value is not clamped, so one outside 0 to 1 goes past the edge.
  float wantMin = view.min[axis] - value * hidden;
  Vector2 pos = content->anchoredPosition();
  float move = wantMin - c.min[axis];
  if (std::abs(move) <= 0.01f) return;
  pos[axis] += move;
  content->SetAnchoredPosition(pos);
  velocity_[axis] = 0;
}

void ScrollRect::ScrollToEnd() {
  if (vertical) SetVerticalNormalizedPosition(0);
  if (horizontal) SetHorizontalNormalizedPosition(1);
  StopMovement();
}

// Holds the content still along an axis that does not scroll. Callers must have checked that
// content is set.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  Vector2 current = content->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) content->SetAnchoredPosition(position);
}

// Pressing stops a coasting list at once, before it is known whether a drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!isActiveAndEnabled() || !content) return;
  if (!viewRect().ScreenPointToLocalPoint(data.position, pointerStartLocal_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !content || !isActiveAndEnabled()) return;
  Vector2 local;
  if (!viewRect().ScreenPointToLocalPoint(data.position, local)) return;
  // Reckoned from the start of the drag rather than from the last event, so the resistance at the
  // edge does not pile up and vanishes when the pointer returns.
  Vector2 pos = contentStart_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
  pos += offset;
  // The position now sits at the edge; taking away the damped offset lets it stick out a little.
  // An offset of -100 in a view of 200 leaves it about 43 beyond.
  if (movementType == MovementType::Elastic) {
    Vector2 viewSize = ViewBounds().size();
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) pos[a] -= RubberDelta(offset[a], viewSize[a]);
  }
  SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  // The velocity is kept, and LateUpdate carries the content on with it.
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  // Unscaled time keeps lists moving while game time is slowed or stopped.
  float dt = Time::unscaledDeltaTime();
  if (dt > 0) {
    Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
      Vector2 pos = content->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (movementType == MovementType::Elastic && offset[a] != 0) {
          float speed = velocity_[a];
          pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
          // Below one unit a second counts as rest, or the spring would creep on for many frames.
          velocity_[a] = std::abs(speed) < 1 ? 0 : speed;
        } else if (inertia) {
          // The rate is the part of the speed left after one second, whatever the frame rate: 0.1
          // leaves about 0.32 after half a second.
          velocity_[a] *= std::pow(decelerationRate, dt);
          if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
          pos[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0;
        }
      }
      if (movementType == MovementType::Clamped)
        pos += CalculateOffset(pos - content->anchoredPosition());
      SetContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia && hasPrevious_) {
      Vector2 fresh = (content->anchoredPosition() - previousPosition_) / dt;
      // Blending evens out jerky pointer input: a frame of 0.02 seconds takes in 20 percent of the
      // fresh speed, one of 0.1 or longer all of it.
      velocity_ = glm::mix(velocity_, fresh, std::min(1.0f, dt * 10));
    }
  }
  Vector2 now = content->anchoredPosition();
  // Comparing positions also catches moves made from outside this class. The first frame only
  // records where the content is.
  if (hasPrevious_ && now != previousPosition_) onValueChanged.Invoke(normalizedPosition());
  previousPosition_ = now;
  hasPrevious_ = true;
}

}  // namespace ss

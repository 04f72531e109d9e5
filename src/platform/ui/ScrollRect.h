// A scroll view: the content rectangle moves inside the viewport (its own rectangle when no
// viewport is set) as the pointer drags it, along the enabled axes.
//
// Clamped keeps the content covering the viewport; Elastic lets a drag pull past the edge
// with growing resistance and springs back (over about `elasticity` seconds) once released;
// Unrestricted never corrects. With inertia the content keeps gliding after a release,
// slowing by decelerationRate per second. The normalized position runs from 0 to 1 over the
// part of the content that does not fit: 0 is the left or the bottom, 1 the right or the top.
// Motion runs on unscaled time, so lists scroll while the game is paused.
#pragma once

#include "platform/base/Event.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/ui/EventInterfaces.h"

namespace ss {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Event<Vector2> onValueChanged;  // the normalized position, after the content moved

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const { return NormalizedAxis(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(value, 0); }
  float verticalNormalizedPosition() const { return NormalizedAxis(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(value, 1); }
  // The end of the list: the bottom of a vertical one, the right end of a horizontal one.
  void ScrollToEnd();
  void StopMovement() { velocity_ = {0, 0}; }
  Vector2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }

  RectTransform& viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("movementType", movementType);
    v("elasticity", elasticity);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
  }

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vector2 min{0, 0}, max{0, 0};
    Vector2 size() const { return max - min; }
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // How far the content must move (in viewport space) to sit within the rules, were it
  // moved by delta first.
  Vector2 CalculateOffset(Vector2 delta) const;
  float NormalizedAxis(int axis) const;
  void SetNormalizedAxis(float value, int axis);
  void SetContentAnchoredPosition(Vector2 position);
  bool AxisEnabled(int axis) const { return axis == 0 ? horizontal : vertical; }

  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  Vector2 pointerStartLocal_{0, 0};
  Vector2 contentStart_{0, 0};
  Vector2 previousPosition_{0, 0};
  bool hasPrevious_ = false;
};

}  // namespace ss

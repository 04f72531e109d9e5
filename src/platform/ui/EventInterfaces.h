// What the event system hands to interface components: the pointer's data, raycast hits, and
// the handler interfaces a component implements to hear about presses, clicks and drags.
// A component takes part simply by deriving from the interface it wants:
//   class UiThing : public Component, public IPointerClickHandler { ... };
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"

namespace ss {

class Graphic;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Camera> camera;  // the world camera of a world-space canvas; none for screen canvases
  int sortingOrder = 0;
  int depth = 0;  // position in draw order; higher draws later
  Vector2 screenPosition{0, 0};
  Vector3 worldPosition{0, 0, 0};

  bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
  Vector2 position{0, 0};
  Vector2 delta{0, 0};  // movement since the previous pointer event
  Vector2 pressPosition{0, 0};
  Ref<GameObject> pointerEnter;  // what the pointer is over
  Ref<GameObject> pointerPress;  // the object that took the press (down handler or click handler)
  Ref<GameObject> rawPointerPress;  // the object hit at the press, handler or not
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;  // the object that takes drag events of this press
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<RaycastResult> raycastResults;  // every hit under the pointer, top-most first
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool pressed = false;  // the primary button or touch is down
  int clickCount = 0;
  double clickTime = 0;

  Ref<Camera> enterEventCamera() const { return pointerCurrentRaycast.camera; }
  Ref<Camera> pressEventCamera() const { return pointerPressRaycast.camera; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};

// Told at the press, before any drag begins, when this object would take the drag.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace ss

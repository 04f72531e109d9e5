#include "ui/UIDragable.h"

#include <cmath>
#include <exception>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(UIDragable);

namespace {
struct DragSlot {
  Ref<UIDragable> current;
  bool cancelDrag = false;
};
DragSlot& CurrentDragSlot() {
  return Runtime::Get().State<DragSlot>();
}

// Halves go to the even neighbour, so a grid point never wins from both sides at once.
float RoundHalfToEven(float x) {
  float lower = std::floor(x);
  float frac = x - lower;
  if (frac < 0.5f) return lower;
  if (frac > 0.5f) return lower + 1;
  return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}

float SnapAxis(float value, float step) {
  return step * RoundHalfToEven(value / step);
}

// Below the lower end gives the lower end, otherwise above the upper end the upper one, so a
// box authored upside down still gives one answer.
float ClampAxis(float value, float lo, float hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}
}  // namespace

Ref<UIDragable> UIDragable::current() {
  return CurrentDragSlot().current;
}

bool UIDragable::cancelDrag() {
  return CurrentDragSlot().cancelDrag;
}

void UIDragable::CancelDrag() {
  if (CurrentDragSlot().current) CurrentDragSlot().cancelDrag = true;
}

bool UIDragable::IsDragging() const {
  return CurrentDragSlot().current.get() == this;
}

bool UIDragable::PointerInParent(const PointerEventData& data, Vector2& point) {
  Ref<RectTransform> parent = parentRectTransform();
  if (!parent) {
    if (!warnedParent_)
      Log::Warning("UIDragable needs an interface rectangle as parent: " + name());
    warnedParent_ = true;
    return false;
  }
  Ref<Camera> camera = data.enterEventCamera();
  if (!camera) camera = data.pressEventCamera();
  // An element turned edge-on gives no point; the last one stands.
  return parent->ScreenPointToLocalPoint(data.position, camera.get(), point);
}

Vector2 UIDragable::Constrain(Vector2 p) {
  if (snap.activated) {
    if (snap.threshold.x > 0 && snap.threshold.y > 0) {
      p.x = SnapAxis(p.x, snap.threshold.x);
      p.y = SnapAxis(p.y, snap.threshold.y);
    } else if (!warnedSnap_) {
      Log::Warning("UIDragable snap threshold must be above 0, snapping is off: " + name());
      warnedSnap_ = true;
    }
  }
  if (bound.activated) {
    p.x = ClampAxis(p.x, bound.min.x, bound.max.x);
    p.y = ClampAxis(p.y, bound.min.y, bound.max.y);
  }
  return p;
}

void UIDragable::OnBeginDrag(PointerEventData& data) {
  Vector2 point;
  if (PointerInParent(data, point)) {
    if (auto rect = rectTransform()) offset = rect->anchoredPosition() - point;
  }
  Report(State::StartDrag);
}

void UIDragable::OnDrag(PointerEventData& data) {
  if (CurrentDragSlot().cancelDrag) {
    // The event system sends nothing more for this press, not even its own drag end.
    data.pointerDrag.reset();
    EndDrag();
    return;
  }
  if (IsFreezed) return;
  CurrentDragSlot().current = Ref<UIDragable>(this);
  Vector2 point;
  if (!PointerInParent(data, point)) return;
  position_ = Constrain(point + offset);
  delta_ = data.delta;
  Report(State::Dragging);
}

void UIDragable::OnEndDrag(PointerEventData& /*data*/) {
  EndDrag();
}

void UIDragable::OnDisable() {
  if (IsDragging()) EndDrag();
}

void UIDragable::EndDrag() {
  CurrentDragSlot().cancelDrag = false;
  CurrentDragSlot().current.reset();
  Report(State::EndDrag);
}

void UIDragable::Report(State state) {
  if (!OnStateChanged) return;
  try {
    OnStateChanged(state);
  } catch (const std::exception& error) {
    Log::Error("UIDragable listener failed on " + name() + ": " + error.what());
  } catch (...) {
    Log::Error("UIDragable listener failed on " + name());
  }
}

}  // namespace ss

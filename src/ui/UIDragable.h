// Turns pointer drags on an interface element into a position in its parent's rectangle,
// optionally snapped to a grid and kept inside a box. It does not move the element: the
// listener of OnStateChanged reads Position and places it, so a screen can animate, refuse or
// mirror the move. Only one element drags at a time (current()).
#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/ui/EventInterfaces.h"
#include "ui/Base.h"

namespace ss {

class UIDragable : public Base,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class State { StartDrag = 0, Dragging = 1, EndDrag = 2 };

  struct Snap {
    bool activated = false;
    Vector2 threshold{1, 1};

    template <class V>
    void Fields(V& v) {
      v("activated", activated);
      v("threshold", threshold);
    }
  };

  struct Bound {
    bool activated = false;
    Vector2 min{0, 0};
    Vector2 max{0, 0};

    template <class V>
    void Fields(V& v) {
      v("activated", activated);
      v("min", min);
      v("max", max);
    }
  };

  Snap snap;
  Bound bound;
  // Never empty, so it can be called without a test.
  std::function<void(State)> OnStateChanged = [](State) {};
  Vector2 offset{0, 0};  // element position minus grab point
  bool IsFreezed = false;

  Vector2 Position() const { return position_; }
  Vector2 Delta() const { return delta_; }
  bool IsDragging() const;

  // The element being dragged, or none.
  static Ref<UIDragable> current();
  // Ends the drag in progress at its next drag event; does nothing when none is going on.
  static void CancelDrag();
  static bool cancelDrag();

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
    v("snap", snap);
    v("bound", bound);
    v("IsFreezed", IsFreezed);
  }

 protected:
  // A drag cut short by switching the element off ends like any other.
  void OnDisable() override;

 private:
  // The pointer in the parent's rectangle; false (logged once) when there is no parent
  // rectangle to measure in.
  bool PointerInParent(const PointerEventData& data, Vector2& point);
  Vector2 Constrain(Vector2 p);
  void EndDrag();
  void Report(State state);

  Vector2 position_{0, 0};
  Vector2 delta_{0, 0};
  bool warnedParent_ = false;
  bool warnedSnap_ = false;
};

}  // namespace ss

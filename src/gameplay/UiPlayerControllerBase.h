// A touch pad on an interface rectangle: while the pointer is pressed over its own object it
// goes Up -> Down -> Hold, reporting the first two steps with the pointer's point in its
// rectangle; in Hold it tracks the movement in `delta`. Releasing the pointer, or leaving the
// object, returns it to Up (reported). The racers do not use it: the playing state turns taps
// into throws itself.
#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/ui/EventInterfaces.h"
#include "ui/Base.h"

namespace ss {

class UiPlayerControllerBase : public Base {
 public:
  enum class State { Up = 0, Down = 1, Hold = 2 };

  std::function<void(State)> onStateChanged;
  Ref<RectTransform> rectTransform;  // its own rectangle, taken when it wakes
  State state = State::Up;
  Vector2 position{0, 0};  // in the rectangle's local space
  Vector2 delta{0, 0};
  PointerEventData pointerEventData;  // as of the last frame

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  Vector2 LocalPoint() const;
  void Report(State next);
};

}  // namespace ss

/*
 * Builds a pointer snapshot on request by combining polled input, the press data of the current
 * event system and a fresh raycast. The positions needed for the movement live in a PointerTrack
 * held by the Runtime, so all callers share one history. The position has to be filled in before
 * the raycast, which reads it from the same data.
 */
#include "ui/EventSystemEx.h"

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace ss::EventSystemEx {

namespace {
// The pointer position as seen by the previous frame, for the frame-to-frame movement.
struct PointerTrack {
  uint64_t frame = 0;
  Vector2 previous{0, 0};
  Vector2 current{0, 0};
  bool seen = false;
};
}  // namespace

PointerEventData GetPointerEventData() {
  PointerEventData data;
  if (!Runtime::Current()) return data;
  PointerTrack& track = Runtime::Get().State<PointerTrack>();
  Vector2 now = Input::mousePosition();
  uint64_t frame = Time::frameCount();
  // The first call has no history, so both positions start at the current one and the movement is
  // zero.
  if (!track.seen) {
    track.previous = track.current = now;
    track.seen = true;
  } else if (frame != track.frame) {
    // Shifts only when the frame number changes, so repeated calls in a frame agree: x = 10 in one
    // frame and 14 in the next gives 4 on every call there. If frames pass without a call, the
    // movement spans the whole gap.
    track.previous = track.current;
  }
  track.current = now;
  track.frame = frame;

  if (auto system = EventSystem::current()) {
    const PointerEventData& live = system->pointer();
    data.pressPosition = live.pressPosition;
    data.pointerPress = live.pointerPress;
    data.rawPointerPress = live.rawPointerPress;
    data.pointerDrag = live.pointerDrag;
    data.pointerPressRaycast = live.pointerPressRaycast;
    data.eligibleForClick = live.eligibleForClick;
    data.dragging = live.dragging;
    data.clickCount = live.clickCount;
    data.clickTime = live.clickTime;
  }
  data.position = now;
  data.delta = track.current - track.previous;
  data.pressed = Input::GetMouseButton(0);
  data.raycastResults = RaycastAll(data);
  data.pointerCurrentRaycast = FindFirstRaycast(data.raycastResults);
  data.pointerEnter = data.pointerCurrentRaycast.gameObject;
  return data;
}

std::vector<RaycastResult> RaycastAll(const PointerEventData& data) {
  return EventSystem::RaycastAll(data.position);
}

RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results) {
  for (const RaycastResult& r : results)
    if (r.gameObject) return r;
  return {};
}

}  // namespace ss::EventSystemEx

/*
 * Polls the pointer each frame and steps a three-state press machine. A press takes two frames to
 * reach Hold, and only from the third does delta change; it keeps its last value after release.
 */
#include "gameplay/UiPlayerControllerBase.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"
#include "ui/EventSystemEx.h"

namespace ss {

SS_COMPONENT(UiPlayerControllerBase);

void UiPlayerControllerBase::Awake() {
  rectTransform = Base::rectTransform();
}

void UiPlayerControllerBase::Update() {
  pointerEventData = EventSystemEx::GetPointerEventData();
  const bool over =
      pointerEventData.pointerCurrentRaycast.gameObject == Ref<GameObject>(gameObject());
  if (over && pointerEventData.pressed) {
    switch (state) {
      case State::Up:
        position = LocalPoint();
        Report(State::Down);
        break;
      case State::Down:
        position = LocalPoint();
        Report(State::Hold);
        break;
      case State::Hold: {
        Vector2 local = LocalPoint();
        // Taken before position is overwritten: from (10, 5) to (13, 5) gives (3, 0).
        delta = local - position;
        position = local;
        break;
      }
    }
  } else if (state != State::Up) {
    Report(State::Up);
  }
}

Vector2 UiPlayerControllerBase::LocalPoint() const {
  Vector2 local = position;
  if (rectTransform)
    rectTransform->ScreenPointToLocalPoint(pointerEventData.position,
                                           pointerEventData.enterEventCamera().get(), local);
  return local;
}

void UiPlayerControllerBase::Report(State next) {
  // Set before the callback, so that a listener reading state sees the new one.
  state = next;
  if (onStateChanged) onStateChanged(next);
}

}  // namespace ss

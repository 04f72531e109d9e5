/*
 * Turns the frame's pointer events into presses, clicks, drags and selection changes on interface
 * objects. Update hands each event to Process, which refreshes data_ with the position and raycast
 * hits and then calls Press, ProcessDrag or Release. These three share data_ and pass it to
 * handlers by reference, so what a handler changes there steers the later steps. Only the system
 * held in the Runtime's state handles input; OnEnable claims that place and OnDisable hands it on.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(EventSystem);

namespace {
struct EventSystemState {
  Ref<EventSystem> current;
};
EventSystemState& CurrentEventSystemState() {
  return Runtime::Get().State<EventSystemState>();
}

// Presses this close together on one object count as a double click.
constexpr double kMultiClickSeconds = 0.3;
}  // namespace

// Clears the stored reference when that system is no longer active and enabled, so the next one to
// be enabled can take its place.
Ref<EventSystem> EventSystem::current() {
  if (!Runtime::Current()) return {};
  Ref<EventSystem>& c = CurrentEventSystemState().current;
  if (c && !c->isActiveAndEnabled()) c.reset();
  return c;
}

void EventSystem::OnEnable() {
  Ref<EventSystem>& c = CurrentEventSystemState().current;
  if (c && c.get() != this && c->isActiveAndEnabled()) {
    Log::Warning("A second event system was enabled; the first one keeps handling input: " +
                 name());
    return;
  }
  c = Ref<EventSystem>(this);
}

void EventSystem::OnDisable() {
  data_ = PointerEventData{};
  // The first event after re-enabling then reports a zero delta instead of a jump from the cleared
  // position.
  hasPosition_ = false;
  Ref<EventSystem>& c = CurrentEventSystemState().current;
  if (c.get() != this) return;
  c.reset();
  for (auto& other : gameObject().scene().FindObjectsOfType<EventSystem>())
    if (other.get() != this && other->isActiveAndEnabled()) {
      c = other;
      break;
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
  std::vector<RaycastResult> hits;
  if (!Runtime::Current()) return hits;
  // The hit tests below read rectangles, so layout changes made since the last sync must be
  // applied first.
  Canvas::ForceUpdateCanvases();
  auto items = Canvas::GraphicsInDrawOrder();
  // Items come first drawn first, so walking backwards yields the top-most hit first: with three
  // items all hit, the depths come out 2, 1, 0. The index is signed so that an empty list starts
  // at -1 and skips the loop.
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const Canvas::DrawItem& item = items[i];
    Graphic* g = item.graphic.get();
    if (!g || !g->raycastTarget) continue;
    if (item.clip && !item.clip->Contains(screen)) continue;
    if (!CanvasGroup::Effective(g->gameObject()).blocksRaycasts) continue;
    if (!g->Raycast(screen)) continue;
    RaycastResult hit;
    hit.gameObject = Ref<GameObject>(g->gameObject());
    hit.graphic = item.graphic;
    Canvas& root = item.canvas->rootCanvas();
    if (root.renderMode == CanvasRenderMode::WorldSpace) hit.camera = root.worldCamera;
    hit.sortingOrder = item.sortingOrder;
    hit.depth = i;
    hit.screenPosition = screen;
    Vector2 local;
    RectTransform& rt = g->rectTransform();
    if (rt.ScreenPointToLocalPoint(screen, local))
      hit.worldPosition = rt.TransformPoint({local.x, local.y, 0});
    hits.push_back(std::move(hit));
  }
  return hits;
}

// selected_ changes before either handler runs, so OnDeselect already sees the new selection. A
// handler that selects something else is refused through selecting_; Execute catches what handlers
// throw, so the flag is still cleared.
void EventSystem::SetSelectedGameObject(const Ref<GameObject>& selected) {
  if (selecting_) {
    Log::Warning("Selection changed while a selection change was under way; ignored");
    return;
  }
  if (selected == selected_) return;
  selecting_ = true;
  Ref<GameObject> previous = selected_;
  selected_ = selected;
  ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
  ExecuteEvents::Execute<ISelectHandler>(selected_, [](ISelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

void EventSystem::Update() {
  if (current().get() != this) return;
  std::vector<PointerEvent> events = Input::pointerEvents();
  for (const PointerEvent& e : events) {
    // A handler of an earlier event may have disabled this system; the rest of the frame's events
    // are then dropped.
    if (!isActiveAndEnabled()) break;
    Process(e);
  }
}

void EventSystem::Process(const PointerEvent& e) {
  // Must come before position is overwritten, since it is measured from the previous event.
  data_.delta = hasPosition_ ? e.position - data_.position : Vector2(0, 0);
  data_.position = e.position;
  hasPosition_ = true;
  data_.raycastResults = RaycastAll(e.position);
  data_.pointerCurrentRaycast =
      data_.raycastResults.empty() ? RaycastResult{} : data_.raycastResults.front();
  data_.pointerEnter = data_.pointerCurrentRaycast.gameObject;
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      // A second down without an up between them ends the old press first, so its handlers still
      // get their pointer-up.
      if (data_.pressed) Release();
      Press();
      break;
    case PointerEvent::Kind::Move:
      if (data_.pressed) ProcessDrag();
      break;
    case PointerEvent::Kind::Up:
      if (!data_.pressed) break;
      // An up event can carry movement of its own. Pressed at (0, 0) and released at (20, 0) with
      // no move between, a drag still begins and ends.
      if (data_.IsPointerMoving()) ProcessDrag();
      Release();
      break;
  }
}

void EventSystem::Press() {
  PointerEventData& d = data_;
  Ref<GameObject> hit = d.pointerEnter;
  d.pressed = true;
  d.eligibleForClick = true;
  d.delta = {0, 0};
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;

  // Empty when nothing from the hit upwards handles selection, so pressing there clears the
  // current selection.
  Ref<GameObject> select = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  if (select != selected_) SetSelectedGameObject(select);

  Ref<GameObject> press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  double now = Time::unscaledTime();
  // Each press is timed against the one before: on one object at 0.0, 0.2 and 0.4 seconds the
  // count goes 1, 2, 3, and a press at 0.8 starts again at 1.
  if (press && press == d.lastPress && now - d.clickTime < kMultiClickSeconds)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = press;
  d.rawPointerPress = hit;

  d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  // Runs after useDragThreshold was reset above, so a handler can clear it for this press and let
  // the drag begin at the first move.
  ExecuteEvents::Execute<IInitializePotentialDragHandler>(
      d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Release() {
  PointerEventData& d = data_;
  ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress,
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // Looked up from what is under the pointer now, so a press on one button released over another
  // clicks neither.
  Ref<GameObject> clickHandler =
      ExecuteEvents::GetEventHandler<IPointerClickHandler>(d.pointerEnter);
  if (d.pointerPress && d.pointerPress == clickHandler && d.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(
        d.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.pointerDrag && d.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag,
                                            [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  // Empty when a drag took the press away, which makes the next press count from 1. The press
  // fields are reset only after the handlers above have read them.
  d.lastPress = d.pointerPress;
  d.pointerPress.reset();
  d.rawPointerPress.reset();
  d.pointerDrag.reset();
  d.eligibleForClick = false;
  d.dragging = false;
  d.pressed = false;
}

void EventSystem::ProcessDrag() {
  PointerEventData& d = data_;
  if (!d.pointerDrag) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths: at a threshold of 10, a move of (6, 7) gives 85 and waits, while
    // (6, 8) gives 100 and starts the drag.
    if (d.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag,
                                              [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
  }
  // A begin-drag handler may have dropped the drag.
  if (!d.pointerDrag) {
    d.dragging = false;
    return;
  }
  // On later moves of the same drag pointerPress is already empty, so Execute does nothing and
  // pointer-up is not sent twice. When one object takes both press and drag, it keeps the press
  // and can still be clicked.
  if (d.pointerPress != d.pointerDrag) {
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress,
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
  }
  ExecuteEvents::Execute<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
}

}  // namespace ss

// The interface's pointer event system: one per scene, reached through EventSystem::current().
//
// Each frame it takes Input::pointerEvents() in order and raycasts the interface at every one:
// the hit is the top-most graphic under the point (see Canvas for the draw order) that is
// active, enabled, a raycast target, inside every mask above it, and not under a canvas group
// that lets raycasts through (a group at alpha 0 still blocks). Then:
//   down   pointer-down goes to the first object from the hit upwards that handles it; that
//          object (or, when none does, the first click handler) becomes the pressed object;
//          the first select handler upwards becomes the selected object
//   move   once the pointer has moved pixelDragThreshold from the press, begin-drag and then
//          drag go to the first drag handler above the press; when that is not the pressed
//          object, the pressed object gets pointer-up at once and the press can no longer click
//   up     pointer-up to the pressed object; a click when the first click handler above the
//          release point is the pressed object; end-drag when a drag was going on
// Handlers are components that are active and enabled; every such component on the handling
// object gets the event.
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/ui/EventInterfaces.h"

namespace ss {

struct ExecuteEvents {
  // The active and enabled components of the object that implement H.
  template <class H>
  static std::vector<std::pair<Ref<Component>, H*>> Handlers(const GameObject& object) {
    std::vector<std::pair<Ref<Component>, H*>> out;
    for (auto& c : object.components())
      if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled())
        out.emplace_back(Ref<Component>(c.get()), h);
    return out;
  }

  template <class H>
  static bool CanHandle(const GameObject& object) {
    return !Handlers<H>(object).empty();
  }

  // The first object from `start` upwards that handles H; none when there is none.
  template <class H>
  static Ref<GameObject> GetEventHandler(const Ref<GameObject>& start) {
    if (!start) return {};
    for (Transform* t = &start->transform(); t; t = t->parent())
      if (CanHandle<H>(t->gameObject())) return Ref<GameObject>(t->gameObject());
    return {};
  }

  // Calls f on every handler of H on the target; true when there was one.
  template <class H, class F>
  static bool Execute(const Ref<GameObject>& target, F&& f) {
    if (!target) return false;
    auto handlers = Handlers<H>(*target);
    for (auto& [component, handler] : handlers) {
      if (!component || !component->isActiveAndEnabled()) continue;
      try {
        f(*handler);
      } catch (const std::exception& error) {
        Log::Error("Interface event handler failed on " + target->name() + ": " + error.what());
      } catch (...) {
        Log::Error("Interface event handler failed on " + target->name());
      }
    }
    return !handlers.empty();
  }

  // Executes on the first handler from `start` upwards; returns the object that handled it.
  template <class H, class F>
  static Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& start, F&& f) {
    Ref<GameObject> target = GetEventHandler<H>(start);
    if (target) Execute<H>(target, std::forward<F>(f));
    return target;
  }
};

class EventSystem : public Component {
 public:
  // The scene's event system; none when there is no enabled one.
  static Ref<EventSystem> current();

  int pixelDragThreshold = 10;

  int ExecutionOrder() const override { return -1000; }

  // Every graphic hit at a screen point, top-most first. Works without an event system.
  static std::vector<RaycastResult> RaycastAll(Vector2 screen);

  Ref<GameObject> currentSelectedGameObject() const { return selected_; }
  void SetSelectedGameObject(const Ref<GameObject>& selected);
  // The primary pointer as of its last event.
  const PointerEventData& pointer() const { return data_; }
  bool IsPointerOverGameObject() const { return data_.pointerCurrentRaycast.isValid(); }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("pixelDragThreshold", pixelDragThreshold);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Process(const PointerEvent& event);
  void Press();
  void Release();
  void ProcessDrag();

  PointerEventData data_;
  bool hasPosition_ = false;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace ss

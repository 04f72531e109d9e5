#include "platform/ui/CanvasGroup.h"

#include "platform/core/FieldIO.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(CanvasGroup);

CanvasGroupState CanvasGroup::Effective(const GameObject& object) {
  CanvasGroupState state;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    // Without a list of them: this runs for every graphic and control every frame.
    t->gameObject().ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
      if (!group.enabled()) return;
      state.alpha *= Clamp01(group.alpha);
      state.interactable = state.interactable && group.interactable;
      state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
      stop = stop || group.ignoreParentGroups;
    });
    if (stop) break;
  }
  return state;
}

}  // namespace ss

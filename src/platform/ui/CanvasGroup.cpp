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
    for (auto& group : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      state.alpha *= Clamp01(group->alpha);
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace ss

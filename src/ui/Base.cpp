/*
 * Forwards visibility, destruction and timed calls to the component's own game object and the
 * platform's component calls.
 */
#include "ui/Base.h"

#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(Base);

bool Base::Visible() const {
  return gameObject().activeSelf();
}

void Base::SetVisible(bool visible) {
  gameObject().SetActive(visible);
}

Ref<RectTransform> Base::rectTransform() const {
  return Ref<RectTransform>(dynamic_cast<RectTransform*>(&transform()));
}

// At the root, or under a plain transform, the cast yields null and so the reference is empty.
Ref<RectTransform> Base::parentRectTransform() const {
  return Ref<RectTransform>(dynamic_cast<RectTransform*>(transform().parent()));
}

void Base::DestroyGameObject(float delay) {
  Destroy(Ref<GameObject>(gameObject()), delay);
}

void Base::DestroyScript(float delay) {
  Destroy(Ref<Component>(this), delay);
}

void Base::DelayCall(float seconds, std::function<void()> callback) {
  if (!callback) return;
  // A short delay runs the callback before DelayCall returns, so callers must be ready for its
  // effects immediately.
  if (seconds > 0.001f)
    Invoke(seconds, std::move(callback));
  else
    callback();
}

}  // namespace ss

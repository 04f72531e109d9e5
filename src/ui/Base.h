// The framework's base component: visibility, delayed calls and self-destruction.
#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace ss {

class RectTransform;

class Base : public Component {
 public:
  // Whether this object is itself active (its own flag, not the one inherited from parents).
  virtual bool Visible() const;
  virtual void SetVisible(bool visible);

  // The transform when it is an interface rectangle, else none.
  Ref<RectTransform> rectTransform() const;
  Ref<RectTransform> parentRectTransform() const;

  void DestroyGameObject(float delay = 0);
  void DestroyScript(float delay = 0);
  // Runs the callback after `seconds` of game time, or at once for 0.001 s or less. Tied to
  // this component: destroying or deactivating its object first cancels the call.
  void DelayCall(float seconds, std::function<void()> callback);
};

}  // namespace ss

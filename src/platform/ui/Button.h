// A button: a click on it, while it is interactable, raises onClick.
#pragma once

#include "platform/base/Event.h"
#include "platform/ui/Selectable.h"

namespace ss {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& data) override;

  template <class V>
  void Fields(V& v) {
    Selectable::Fields(v);
  }
};

}  // namespace ss

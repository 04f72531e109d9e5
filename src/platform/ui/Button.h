// A button: a click on it, while it is interactable, raises onClick.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ss {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& data) override;

  template <class V>
  void Fields(V& v) {
    Selectable::Fields(v);
  }
};

}  // namespace ss

/*
 * Asks whether to leave a run. Setup stores the callback and wires both buttons to Close, which
 * closes the popup before passing on the first answer.
 */
#include "screens/Popup_Pause.h"
#include "platform/core/FieldIO.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Pause);

Ref<Popup_Pause> Popup_Pause::Setup(std::function<void(bool)> onClose) {
  onClose_ = std::move(onClose);
  Ref<Popup_Pause> self(this);
  if (homeButton)
    homeButton->onClick.AddListener([self] {
      if (self) self->Close(true);
    });
  if (resumeButton)
    resumeButton->onClick.AddListener([self] {
      if (self) self->Close(false);
    });
  return self;
}

void Popup_Pause::Start() {
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

void Popup_Pause::Back() {
  // Goes through the button's click, so anything else listening to resume runs too.
  if (resumeButton)
    resumeButton->onClick.Invoke();
  else
    Close(false);
}

void Popup_Pause::Close(bool goHome) {
  if (answered_) return;
  // Set before closing, so a late tap cannot answer twice.
  answered_ = true;
  GameState::Back();
  if (onClose_) onClose_(goHome);
}

}  // namespace ss

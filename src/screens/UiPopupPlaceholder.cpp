#include "screens/UiPopupPlaceholder.h"
#include "platform/core/FieldIO.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(UiPopupPlaceholder);

UiPopupPlaceholder& UiPopupPlaceholder::Setup(std::function<void(bool)> onAnswer) {
  onAnswer_ = std::move(onAnswer);
  return *this;
}

void UiPopupPlaceholder::Start() {
  Ref<UiPopupPlaceholder> self(this);
  if (closeButton)
    closeButton->onClick.AddListener([self] {
      if (self) self->Answer(false);
    });
  if (okButton)
    okButton->onClick.AddListener([self] {
      if (self) self->Answer(true);
    });
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

void UiPopupPlaceholder::Answer(bool yes) {
  if (answered_) return;
  answered_ = true;
  GameState::Back();
  if (auto answer = std::move(onAnswer_)) answer(yes);
}

}  // namespace ss

/*
 * Collects a star rating and closes with an optional trip to the store. Setup only stores the
 * callback; Start resets the rating and wires the buttons. SetRate keeps the shared Rateus value,
 * the lit stars and the send button in step.
 */
#include "screens/Popup_Rateus.h"
#include "platform/core/FieldIO.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "screens/Rateus.h"
#include "services/SocialAndSharing.h"
#include "ui/ButtonEx.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Rateus);

Ref<Popup_Rateus> Popup_Rateus::Setup(std::function<void()> onClose) {
  onCloseFunc = std::move(onClose);
  return Ref<Popup_Rateus>(this);
}

void Popup_Rateus::Start() {
  // Clears the value left by an earlier popup, so the rating sent is one chosen here.
  Rateus::SetCurrent(0);
  LightStars(0);
  // Hidden until SetRate shows it, so nothing can be sent without a star.
  if (sendButton) sendButton->gameObject().SetActive(false);
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  Ref<Popup_Rateus> self(this);
  if (closeButton)
    closeButton->onClick.AddListener([self] {
      if (self) self->Back();
    });
  for (int i = 0; i < static_cast<int>(starButtons.size()); ++i)
    if (starButtons[i])
      starButtons[i]->onClick.AddListener([self, i] {
        if (self) self->SetRate(i + 1);
      });
  if (sendButton)
    sendButton->onClick.AddListener([self] {
      if (!self) return;
      // Read before closing: the store page is for good ratings only.
      const bool good = Rateus::Current() > 2;
      self->Back();
      if (good) SocialAndSharing::RateUs();
    });
}

void Popup_Rateus::LightStars(int count) {
  // A count of 3 lights indexes 0, 1 and 2; a count of 0 turns them all off.
  for (int i = 0; i < static_cast<int>(stars.size()); ++i)
    if (stars[i]) stars[i]->SetActive(i < count);
}

void Popup_Rateus::SetRate(int value) {
  Rateus::SetCurrent(value);
  if (sendButton) sendButton->gameObject().SetActive(true);
  if (closeButton) ButtonEx::SetText(closeButton, kLaterText);
  LightStars(value);
}

void Popup_Rateus::Back() {
  // The hide animation leaves the buttons on screen; a second tap must not close again.
  if (closed_) return;
  closed_ = true;
  GameState::Back();
  // Runs after the base has closed the popup, and from a local copy, so the member is already
  // empty if the callback reaches back here.
  if (auto next = std::move(onCloseFunc)) {
    onCloseFunc = nullptr;
    next();
  }
}

}  // namespace ss

/*
 * Offers to continue a losing run for an ad. The ad's success calls Close(true), while no-thanks
 * and the back key arrive at Close(false); Close lets only the first answer through.
 */
#include "screens/Popup_Challenge_Prelose.h"
#include "platform/core/FieldIO.h"

#include <string>

#include "config/PimConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "rewards/AdButton.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Challenge_Prelose);

Ref<Popup_Challenge_Prelose> Popup_Challenge_Prelose::Setup(std::function<void(bool)> callback) {
  callbackFunc = std::move(callback);
  Ref<Popup_Challenge_Prelose> self(this);
  auto& place = PimConfig::AdPlaces().prelose;
  // The label shows the place's reward, so a reward of 3 reads "x3".
  if (adButton)
    adButton->Setup("x" + std::to_string(place.reward), place,
                    [self] {
                      if (self) self->Close(true);
                    },
                    {});
  if (nothankButton)
    nothankButton->onClick.AddListener([self] {
      if (self) self->Back();
    });
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  return self;
}

void Popup_Challenge_Prelose::Start() {
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

void Popup_Challenge_Prelose::Close(bool keepmove) {
  if (closed_) return;
  closed_ = true;
  SetEnabled(false);
  // Calling this class's own Back here would re-enter Close and stop at closed_, leaving the popup
  // open.
  GameState::Back();
  // Moved out first, so the popup no longer holds the callback while it runs.
  if (auto callback = std::move(callbackFunc)) {
    callbackFunc = nullptr;
    callback(keepmove);
  }
}

}  // namespace ss

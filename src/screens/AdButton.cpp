/*
 * Ties a button to a rewarded ad. Setup adds the click listener, the click shows the ad, and the
 * ad's result either runs the success action or, through Fail, turns the button over to the
 * failure action.
 */
#include "screens/AdButton.h"
#include "platform/core/FieldIO.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(AdButton);

void AdButton::Setup(const std::string& label, PimAd::AdPlace& adPlace,
                     std::function<void()> onSuccess, std::function<void()> onFail) {
  if (watchAdLabel) watchAdLabel->text = label;
  if (!watchAdButton) return;
  Ref<AdButton> self(this);
  PimAd::AdPlace* place = &adPlace;
  watchAdButton->onClick.AddListener([self, place, onSuccess, onFail] {
    if (!self || !self->watchAdButton) return;
    self->watchAdButton->SetInteractable(false);
    // Read before Show, because afterwards it could no longer tell a missing ad from one closed
    // early.
    const bool wasReady = PimAd::Rewarded::IsReady();
    PimAd::Show(*place, [self, wasReady, onSuccess, onFail](bool success) {
      // If the component has gone while the ad ran, neither action is called.
      if (!self) return;
      if (self->watchAdButton) self->watchAdButton->SetInteractable(true);
      if (success) {
        if (onSuccess) onSuccess();
      } else if (!wasReady) {
        self->Fail(onFail);
      }
      // Closed early while an ad was there: the button stays as it is, ready again.
    });
  });
}

void AdButton::Fail(const std::function<void()>& onFail) {
  if (failed_) return;
  failed_ = true;
  if (watchAdLabel) watchAdLabel->gameObject().SetActive(false);
  if (watchAdIcon) watchAdIcon->SetActive(false);
  if (onFailGameObject) onFailGameObject->SetActive(true);
  // Removes the ad listener, so later clicks cannot ask for an ad again.
  watchAdButton->onClick.RemoveAllListeners();
  if (onFail) watchAdButton->onClick.AddListener(onFail);
}

}  // namespace ss

/*
 * Runs a rewarded ad from a button click and routes its answer. The handler added by Setup locks
 * the button, looks the place up again and shows the ad; the answer unlocks the button before any
 * callback runs. Success leads to onSuccess, while a failure reaches Fail only if no ad was ready
 * at the click, and Fail then swaps the click through ReplaceClick.
 */
#include "rewards/AdButton.h"
#include "advertising/PimAd.h"
#include "platform/core/FieldIO.h"

#include <memory>
#include <type_traits>

#include "config/PimConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ss {

SS_COMPONENT(AdButton);

namespace {

// The configuration's ad place of that name, or none.
struct PlaceFinder {
  const std::string& name;
  PimAd::AdPlace* found = nullptr;
  template <class T>
  void operator()(const char*, T& field) {
    // Fields of other types are dropped at compile time, so they need no name member.
    if constexpr (std::is_same_v<T, PimAd::AdPlace>)
      if (!found && field.name == name) found = &field;
  }
};

PimAd::AdPlace& Resolve(PimAd::AdPlace& copy) {
  PlaceFinder finder{copy.name};
  PimConfig::AdPlaces().Fields(finder);
  return finder.found ? *finder.found : copy;
}

}  // namespace

void AdButton::Setup(const std::string& label, PimAd::AdPlace& adPlace,
                     std::function<void()> onSuccess, std::function<void()> onFail) {
  if (watchAdLabel) watchAdLabel->text = label;
  if (!watchAdButton) return;
  // The handler outlives this call, so it keeps its own copy instead of the caller's reference.
  auto place = std::make_shared<PimAd::AdPlace>(adPlace);
  Ref<AdButton> self(this);
  watchAdButton->onClick.AddListener([self, place, onSuccess, onFail] {
    if (!self || !self->watchAdButton) return;
    self->watchAdButton->SetInteractable(false);
    self->waiting_ = true;
    // Read before Show, so it tells the state at the click.
    const bool wasReady = PimAd::Rewarded::IsReady();
    PimAd::Show(Resolve(*place), [self, wasReady, onSuccess, onFail](bool success) {
      if (self) {
        self->waiting_ = false;
        if (self->watchAdButton) self->watchAdButton->SetInteractable(true);
      }
      if (success) {
        if (onSuccess) onSuccess();
      } else if (!wasReady && self) {
        // No ad to show: the player closing one early keeps the offer, this does not.
        self->Fail(onFail);
      }
    });
  });
}

void AdButton::Fail(std::function<void()> onFail) {
  // A later failure keeps the first one's click handler.
  if (failed_) return;
  failed_ = true;
  if (watchAdLabel) watchAdLabel->gameObject().SetActive(false);
  if (watchAdIcon) watchAdIcon->SetActive(false);
  if (onFailGameObject) onFailGameObject->SetActive(true);
  ReplaceClick(std::move(onFail));
}

void AdButton::ReplaceClick(std::function<void()> onClick) {
  if (!watchAdButton) return;
  // This also drops handlers that other code added to the button.
  watchAdButton->onClick.RemoveAllListeners();
  if (onClick) watchAdButton->onClick.AddListener(std::move(onClick));
}

}  // namespace ss

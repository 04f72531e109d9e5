/*
 * Asks for consent and records it. Setup resets the checkbox, lets it enable the agree button, and
 * on agreement closes the popup, stores the consent and runs the waiting handlers.
 */
#include "screens/Popup_AgeRestriction.h"
#include "platform/core/FieldIO.h"

#include "analytics/PimAnalytics.h"
#include "config/PimConfig.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "screens/AgeRestriction.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_AgeRestriction);

Ref<Popup_AgeRestriction> Popup_AgeRestriction::Setup() {
  Ref<Popup_AgeRestriction> self(this);
  // Starts unticked on every opening, matching the disabled agree button below.
  if (acceptToggle) acceptToggle->SetIsOnWithoutNotify(false);
  if (agreeButton) agreeButton->SetInteractable(false);
  if (acceptToggle)
    acceptToggle->onValueChanged.AddListener([self](bool on) {
      if (self && self->agreeButton) self->agreeButton->SetInteractable(on);
    });
  if (privacePolicyButton)
    privacePolicyButton->onClick.AddListener(
        [] { App::OpenURL(PimConfig::Socials().privacyPolicyUrl); });
  if (agreeButton)
    agreeButton->onClick.AddListener([self] {
      // A second press must not run the consent handlers again.
      if (!self || self->agreed_) return;
      self->agreed_ = true;
      // Names the base version because this class's own Back does nothing.
      self->GameState::Back();
      // Stored before the handlers run, so one that checks Accepted() sees true.
      AgeRestriction::SetAccepted(true);
      AgeRestriction::RunOnAccept();
      PimAnalytics::Design::NewEvent("gdpr", "accepted");
    });
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  PimAnalytics::Design::NewEvent("gdpr", "show");
  return self;
}

}  // namespace ss

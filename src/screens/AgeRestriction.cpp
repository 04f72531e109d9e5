/*
 * Keeps the consent as a stored preference, separate from the handlers that wait for it. Storing
 * an acceptance runs no handler, so code that records one has to call RunOnAccept itself.
 */
#include "screens/AgeRestriction.h"

#include "analytics/PimAnalytics.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "screens/Popup_AgeRestriction.h"
#include "shell/GameManager.h"

namespace ss {

namespace {
// A type of its own, since the runtime's state is looked up by type.
struct AcceptHandlers {
  std::vector<std::function<void()>> list;
};
}  // namespace

bool AgeRestriction::Accepted() {
  return PlayerPrefs::GetInt(kAcceptKey, 0) > 0;
}

void AgeRestriction::SetAccepted(bool accepted) {
  PlayerPrefs::SetInt(kAcceptKey, accepted ? 1 : 0);
}

std::vector<std::function<void()>>& AgeRestriction::OnAccept() {
  return Runtime::Get().State<AcceptHandlers>().list;
}

void AgeRestriction::RunOnAccept() {
  const auto handlers = OnAccept();  // a handler may add or clear handlers
  for (const auto& handler : handlers)
    if (handler) handler();
}

void AgeRestriction::Withdraw() {
  SetAccepted(false);
  OnAccept().clear();
  PimAnalytics::Design::NewEvent("gdpr", "withdraw");
  // If the popup cannot be opened the consent still stays withdrawn, because it was cleared first.
  if (auto popup = GameManager::Game()->OpenPopup<Popup_AgeRestriction>()) popup->Setup();
}

}  // namespace ss

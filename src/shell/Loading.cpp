/*
 * Keeps one shared loading popup and counts the requests for it. The first Show opens it through
 * the game manager, and the Hide that brings the count to zero closes it. While it lives, Update
 * switches between the normal and the forced-update panel.
 */
#include "shell/Loading.h"

#include "platform/core/App.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "services/SocialAndSharing.h"
#include "shell/PimGame.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Loading);

namespace {
struct LoadingSlot {
  Ref<Popup_Loading> instance;
  int count = 0;
};
LoadingSlot& CurrentLoadingSlot() {
  return Runtime::Get().State<LoadingSlot>();
}
}  // namespace

Ref<Popup_Loading> Popup_Loading::instance() {
  return CurrentLoadingSlot().instance;
}
int Popup_Loading::count() {
  return CurrentLoadingSlot().count;
}

void Popup_Loading::Show() {
  auto& slot = CurrentLoadingSlot();
  ++slot.count;
  if (slot.instance) return;
  slot.instance = PimGame::Pimgame()->OpenPopup<Popup_Loading>();
}

void Popup_Loading::Hide() {
  auto& slot = CurrentLoadingSlot();
  if (!slot.instance) return;
  if (PimGame::ForcedUpdate()) return;
  --slot.count;
  // Two Shows and one Hide leave a count of 1 and the popup open; the second Hide reaches 0.
  if (slot.count > 0) return;
  // Closing goes through the manager, because the popup's own Back does nothing.
  PimGame::Pimgame()->Back(slot.instance);
  slot.instance = {};
}

void Popup_Loading::Start() {
  // The only way past a forced update: the store page, then quit.
  if (updateButton)
    updateButton->onClick.AddListener([] {
      SocialAndSharing::OpenPage();
      App::Quit();
    });
  if (CurrentLoadingSlot().instance) UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

void Popup_Loading::Update() {
  bool forced = PimGame::ForcedUpdate();
  if (updateObject) {
    // The panel animates in when it turns on (the popup's own show ran while it was off).
    const bool turningOn = forced && !updateObject->activeSelf();
    updateObject->SetActive(forced);
    if (turningOn) UiShowHide::ShowAll(updateObject);
  }
  if (defaultObject) defaultObject->SetActive(!forced);
  // Repeated each frame, since a screen opened later can join the same canvas after this one and
  // would cover it.
  transform().SetAsLastSibling();
}

}  // namespace ss

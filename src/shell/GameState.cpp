/*
 * Supplies the default screen behaviour: closing plays the hide animations, and the back key hands
 * the screen to the manager to close.
 */
#include "shell/GameState.h"

#include "platform/core/TypeRegistry.h"
#include "shell/GameManager.h"
#include "ui/UiShowHide.h"

namespace ss {

float GameState::PreClose() {
  return UiShowHide::HideAll(Ref<GameObject>(gameObject()));
}

void GameState::Back() {
  GameManager::Game()->Back(Ref<GameState>(this));
}

void GameState::Reset() {
  gameObject().SetName(TypeRegistry::NameOf(*this));
}

}  // namespace ss

#include "shell/Game.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "screens/State_Main.h"
#include "shell/Loading.h"

namespace ss {

SS_COMPONENT(Game);

namespace {
struct GameSlot {
  Ref<Game> instance;
};
}  // namespace

Ref<Game> Game::Instance() {
  auto& slot = Runtime::Get().State<GameSlot>();
  if (!slot.instance) slot.instance = Runtime::Get().scene().FindObjectOfType<Game>();
  if (!slot.instance) slot.instance = GameObject::Create("Game")->AddComponent<Game>();
  return slot.instance;
}

Routine Game::StartRoutine() {
  co_await PimGame::StartRoutine();
  Log::Info("Start-up finished");
  Loading::Hide();
  OpenState<State_Main>(false);
}

void Game::OnFirstSession() {}

void Game::OnRemoteConfigRecieved() {}

}  // namespace ss

#include "shell/Game.h"

#include "config/PimConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "profile/PimGooglePlayServiceHelper.h"
#include "profile/Profile.h"
#include "screens/State_Main.h"
#include "services/OnlineTimer.h"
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
  // The sign-in's result does not matter: the cloud load finds out for itself.
  Ref<Game> self(this);
  PimGooglePlayServiceHelper::Initialize([self](bool) {
    Profile::LoadFromGoogle([self] {
      if (!self) return;
      Loading::Hide();
      self->OpenState<State_Main>(false);
    });
  });
}

void Game::SetupServices() {
  if (Profile::IsFirstSession()) OnFirstSession();
}

void Game::OnFirstSession() {
  Profile::StartFirstSession();
  // The first daily reward is ready a minute after the first launch.
  Online::Timer::Set(PimConfig::DailyReward().timerId, 60, 0);
}

void Game::OnApplicationPause(bool paused) {
  if (paused) Profile::SaveToGoogle();
}

void Game::OnApplicationQuit() {
  Profile::SaveToGoogle();
}

void Game::OnRemoteConfigRecieved() {}

}  // namespace ss

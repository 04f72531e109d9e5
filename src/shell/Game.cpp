#include "shell/Game.h"

#include "config/PimConfig.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "profile/PimGooglePlayServiceHelper.h"
#include "profile/Profile.h"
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

StateClass& Game::FirstState() {
  static StateClass first;
  return first;
}

Routine Game::StartUp() {
  co_await PimGame::StartUp();
  Log::Info("Start-up finished");
  // The sign-in's result does not matter: the cloud load finds out for itself.
  Ref<Game> self(this);
  PimGooglePlayServiceHelper::Initialize([self](bool) {
    Profile::LoadFromGoogle([self] {
      if (!self) return;
      Loading::Hide();
      if (FirstState().is)
        self->OpenState(FirstState(), false);
      else
        Log::Error("No first state to open after start-up");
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

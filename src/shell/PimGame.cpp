/*
 * Drives start-up and holds what it shares: the registered actions, the cached game and the
 * forced-update flag. Start launches the StartUp routine, which shows the loading popup, waits for
 * the end of the frame and calls Initialize. Actions must be registered before that point to be
 * run.
 */
#include "shell/PimGame.h"

#include <algorithm>
#include <exception>

#include "analytics/PimAnalytics.h"
#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "shell/Game.h"
#include "shell/Loading.h"

namespace ss {

namespace {
struct PimGameSlot {
  std::vector<PimGame::PriorityAction> actions;
  Ref<PimGame> pimgame;
  bool forcedUpdate = false;
};
PimGameSlot& CurrentPimGameSlot() {
  return Runtime::Get().State<PimGameSlot>();
}
}  // namespace

void PimGame::AddOnLoaded(int priority, std::function<void()> onLoaded) {
  CurrentPimGameSlot().actions.push_back({priority, std::move(onLoaded)});
}

std::vector<PimGame::PriorityAction>& PimGame::actions() {
  return CurrentPimGameSlot().actions;
}

bool PimGame::ForcedUpdate() {
  return CurrentPimGameSlot().forcedUpdate ||
         PimConfig::Update().mode == Pim::Config::Update::Mode::Force;
}
// Turning this off does not lift a forced update that the configuration asks for; either source is
// enough.
void PimGame::SetForcedUpdate(bool on) {
  CurrentPimGameSlot().forcedUpdate = on;
}

Ref<PimGame> PimGame::Pimgame() {
  auto& slot = CurrentPimGameSlot();
  if (!slot.pimgame) slot.pimgame = Runtime::Get().scene().FindObjectOfType<PimGame>();
  if (!slot.pimgame) {
    Ref<ss::Game> game = Game::Instance();
    game->gameObject().DontDestroyOnLoad();
    slot.pimgame = game;
  }
  return slot.pimgame;
}

void PimGame::Awake() {
  Input::SetMultiTouchEnabled(false);
}

void PimGame::Start() {
  StartRoutine(StartUp());
}

Routine PimGame::StartUp() {
  Loading::Show();
  co_await EndOfFrame{};
  Initialize();
}

void PimGame::Initialize() {
  // Works on a copy, so an action that registers another one while running does not disturb this
  // loop; the newcomer is not run in this pass.
  auto list = actions();
  Log::Info("Running " + std::to_string(list.size()) + " start-up actions");
  // Stable, so equal priorities keep their registration order: 5, 0, 5 runs as 0, the first 5, the
  // second 5.
  std::stable_sort(list.begin(), list.end(), [](const PriorityAction& a, const PriorityAction& b) {
    return a.priority < b.priority;
  });
  for (auto& action : list) {
    if (!action.onLoaded) continue;
    // A failing action is logged, and the remaining ones and the service set-up still run.
    try {
      action.onLoaded();
    } catch (const std::exception& e) {
      Log::Error(std::string("Start-up action failed: ") + e.what());
    } catch (...) {
      Log::Error("Start-up action failed with an unknown error");
    }
  }
  SetupServices();
}

void PimGame::ApplyRemoteConfig() {
  // The group is set before the hook so the hook sees the new one, and saving comes last to
  // include what the hook changed.
  PimConfig::SetGroup(PimAnalytics::ABTest::GetGroup(PimConfig::Group()));
  OnRemoteConfigRecieved();
  PimConfig::Save();
}

}  // namespace ss

/*
 * Keeps the waiting commands and their runner together in per-Runtime state; every access to the
 * list first finds or creates the runner.
 */
#include "shell/PopupQueue.h"

#include <utility>

#include "platform/base/Log.h"
#include "platform/core/Runtime.h"
#include "shell/GameManager.h"

namespace ss {

namespace {
struct QueueSlot {
  QueueSlot() { commands.reserve(PopupQueue::kInitialCapacity); }
  std::vector<PopupQueue::Command> commands;
  Ref<MonoPopupQueue> runner;
};
QueueSlot& CurrentQueueSlot() {
  return Runtime::Get().State<QueueSlot>();
}
}  // namespace

std::vector<PopupQueue::Command>& PopupQueue::commands() {
  // Called for its side effect: without it, a command could wait in a list that no component runs.
  runner();
  return CurrentQueueSlot().commands;
}

Ref<MonoPopupQueue> PopupQueue::runner() {
  QueueSlot& slot = CurrentQueueSlot();
  // Looked for again whenever it is gone, so a manager made anew gets a runner too.
  if (!slot.runner) {
    Ref<GameManager> manager = GameManager::Game();
    // A component already on the manager's object is reused, so a second one is added only when
    // none is found.
    slot.runner = manager->GetComponent<MonoPopupQueue>();
    if (!slot.runner) slot.runner = manager->gameObject().AddComponent<MonoPopupQueue>();
  }
  return slot.runner;
}

void PopupQueue::Add(float delay, std::function<void()> func) {
  if (!func) {
    Log::Warning("PopupQueue.Add: no action given; nothing queued");
    return;
  }
  commands().push_back({delay, std::move(func)});
}

}  // namespace ss

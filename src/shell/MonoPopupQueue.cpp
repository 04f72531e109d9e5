/*
 * Drains the shared popup queue from the front, at most one command an update, so a command that
 * opens a popup holds back those behind it until that popup closes.
 */
#include "shell/MonoPopupQueue.h"

#include <exception>
#include <utility>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "shell/GameManager.h"
#include "shell/PopupQueue.h"

namespace ss {

SS_COMPONENT(MonoPopupQueue);

void MonoPopupQueue::Update() {
  // A stray second runner (one carried in by a template) would run commands twice as fast.
  if (PopupQueue::runner().get() != this) return;
  auto& commands = PopupQueue::commands();
  if (commands.empty() || GameManager::Game()->CurrentPopup()) return;
  if (commands.front().delay > 0.001f) {
    // A delay of 0.5 with 0.2 s frames passes on the third counted update, at 0.6.
    delayCounter += Time::deltaTime();
    if (delayCounter < commands.front().delay) return;
    delayCounter = 0;
  }
  // Taken out of the queue before it runs, so the command may queue others itself and a failing
  // one is not retried.
  PopupQueue::Command command = std::move(commands.front());
  commands.erase(commands.begin());
  try {
    command.func();
  } catch (const std::exception& error) {
    Log::Error(std::string("PopupQueue command failed: ") + error.what());
  } catch (...) {
    Log::Error("PopupQueue command failed");
  }
}

}  // namespace ss

/*
 * Builds share intents and manages the current Runtime's bridge through ServiceSlot. Get and Use
 * both pass MakeDefault, so the desktop bridge is the fallback, while Find passes no factory and
 * creates nothing.
 */
#include "platform/sdk/NativeBridge.h"

#include "platform/core/App.h"
#include "platform/sdk/DesktopNativeBridge.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

using Slot = ServiceSlot<NativeBridge>;

std::unique_ptr<NativeBridge> MakeDefault() {
  return std::make_unique<DesktopNativeBridge>(Runtime::Get().app().dataPath());
}

}  // namespace

Intent Intent::Send(const std::string& title, const std::string& text) {
  Intent made;
  // data and package stay empty, so the intent is not tied to one app.
  made.action = intent::kActionSend;
  made.type = intent::kTypeText;
  made.extras[intent::kExtraSubject] = title;
  made.extras[intent::kExtraText] = text;
  return made;
}

NativeBridge* NativeBridge::Find() {
  return Slot::Find();
}

NativeBridge& NativeBridge::Get() {
  return Slot::Get(MakeDefault);
}

NativeBridge& NativeBridge::Use(std::unique_ptr<NativeBridge> bridge) {
  return Slot::Use(std::move(bridge), MakeDefault);
}

}  // namespace ss

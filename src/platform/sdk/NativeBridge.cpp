/*
 * Builds the intent for sharing text and ties the bridge's static accessors to its service slot,
 * with the desktop bridge as the default.
 */
#include "platform/sdk/NativeBridge.h"

#include "platform/core/App.h"
#include "platform/sdk/DesktopNativeBridge.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

using NativeBridgeSlot = ServiceSlot<NativeBridge>;

std::unique_ptr<NativeBridge> MakeDefaultNativeBridge() {
  return std::make_unique<DesktopNativeBridge>(Runtime::Get().app().dataPath());
}

}  // namespace

// Data and package stay empty, so the intent is not bound to one app.
Intent Intent::Send(const std::string& title, const std::string& text) {
  Intent made;
  made.action = intent::kActionSend;
  made.type = intent::kTypeText;
  made.extras[intent::kExtraSubject] = title;
  made.extras[intent::kExtraText] = text;
  return made;
}

NativeBridge* NativeBridge::Find() {
  return NativeBridgeSlot::Find();
}

NativeBridge& NativeBridge::Get() {
  return NativeBridgeSlot::Get(MakeDefaultNativeBridge);
}

// The factory goes along for the case that `bridge` is null.
NativeBridge& NativeBridge::Use(std::unique_ptr<NativeBridge> bridge) {
  return NativeBridgeSlot::Use(std::move(bridge), MakeDefaultNativeBridge);
}

}  // namespace ss

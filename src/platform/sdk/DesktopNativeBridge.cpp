/*
 * Answers intents on the desktop by their action: a view goes to the app's URL opener, a send
 * becomes one record in the shared-texts log, and any other action returns false.
 */
#include "platform/sdk/DesktopNativeBridge.h"

#include "platform/base/Log.h"
#include "platform/core/App.h"

namespace ss {

namespace {

// A missing extra reads as an empty string, so a send intent without a subject or text is still
// recorded.
std::string Extra(const Intent& intent, const char* key) {
  auto it = intent.extras.find(key);
  return it == intent.extras.end() ? std::string() : it->second;
}

}  // namespace

DesktopNativeBridge::DesktopNativeBridge(const std::string& dataDir)
    : shared_(std::filesystem::path(dataDir) / kSharedFile,
              std::filesystem::path(dataDir) / kOldSharedFile, "Native bridge: ") {}

bool DesktopNativeBridge::StartActivity(const Intent& intent) {
  if (intent.action == intent::kActionView) {
    if (!intent.package.empty())
      Log::Info("Native bridge: view intent meant for " + intent.package + ": " + intent.data);
    return App::OpenURL(intent.data);
  }
  if (intent.action == intent::kActionSend) {
    std::string title = Extra(intent, intent::kExtraSubject);
    std::string text = Extra(intent, intent::kExtraText);
    Log::Info("Native bridge: shared \"" + title + "\": " + text);
    // False here means the record was dropped, although the text has already been logged.
    return shared_.Append({{"title", title}, {"text", text}});
  }
  Log::Warning("Native bridge: nothing handles the intent " + intent.action);
  return false;
}

}  // namespace ss

// Temporary: replaced by the app facts and the preference store.
#include "platform/core/App.h"
#include "platform/core/Prefs.h"
#include "platform/core/Runtime.h"

namespace ss {
App::App(const RuntimeOptions& o) : dataPath_(o.dataDir), cachePath_(o.cacheDir), headless_(o.headless) {}
const std::string& App::persistentDataPath() { return Runtime::Get().app().dataPath(); }
const std::string& App::temporaryCachePath() { return Runtime::Get().app().cachePath(); }
void App::Quit() { Runtime::Get().RequestQuit(); }
Prefs::Prefs(const std::string&) {}
Prefs::~Prefs() = default;
void Prefs::Save() {}
}  // namespace ss

// The small notice that says, once per run, that something could not be saved (a full disk):
// a strip at the top of the screen, above every screen and popup, that answers no taps and
// goes by itself after a few seconds. The log says what failed and why.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace ss::SaveNotice {

inline constexpr const char* kPrefabPath = "Menus/Notice_Save";
inline constexpr float kSeconds = 6;
inline constexpr const char* kText =
    "Your progress could not be saved. Free some space on the disk: the game keeps trying.";

// Start-up hook: listens for this run's first failed save.
void Install();
// Puts the notice on screen now (for `kSeconds` of real time); what failed, for the log.
Ref<GameObject> Show(const std::string& what, const std::string& why);

}  // namespace ss::SaveNotice

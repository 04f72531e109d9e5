/*
 * Turns the first failed save into a log warning and an on-screen strip: a static initialiser
 * registers Install, Install subscribes to the failure event, and the event calls Show, which
 * builds the strip from the JSON above.
 */
#include "shell/SaveNotice.h"

#include "platform/base/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/SaveHealth.h"
#include "platform/ui/Text.h"

namespace ss::SaveNotice {

// The variable exists only so that its initialiser runs during static initialisation; the comma
// expression discards the call's result and yields true.
[[maybe_unused]] static const bool kHooked = (StartupHooks::BeforeSceneLoad(&Install), true);

namespace {

// A canvas of its own, drawn after every other one.
constexpr const char* kPrefab = R"({
  "name": "Notice_Save", "rect": {},
  "components": [{"type": "Canvas", "sortingOrder": 30000}],
  "children": [{
    "name": "Panel",
    "rect": {"anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 1, "y": 1}, "pivot": {"x": 0.5, "y": 1},
             "anchoredPosition": {"x": 0, "y": -24}, "sizeDelta": {"x": -60, "y": 110}},
    "components": [{"type": "Image", "color": {"r": 0.12, "g": 0.1, "b": 0.1, "a": 0.85},
                    "raycastTarget": false}],
    "children": [{
      "name": "Text",
      "rect": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
               "sizeDelta": {"x": -40, "y": -16}},
      "components": [{"type": "Text", "fontSize": 30, "alignment": 4,
                      "color": {"r": 1, "g": 0.93, "b": 0.8, "a": 1}, "raycastTarget": false}]
    }]
  }]
})";

}  // namespace

void Install() {
  SaveHealth::onFirstFailure().AddListener(
      [](const std::string& what, const std::string& why) { Show(what, why); });
}

// Nothing here counts calls: each one builds another notice, and the limit of one per run comes
// from the event Install listens to.
Ref<GameObject> Show(const std::string& what, const std::string& why) {
  Log::Warning("Saving failed (" + what + ": " + why +
               "); the player is told on screen, and saving goes on being tried");
  // The JSON must be registered under this path before LoadPrefab asks for it.
  Resources::AddText(kPrefabPath, kPrefab);
  auto prefab = Resources::LoadPrefab(kPrefabPath);
  if (!prefab) return {};
  Ref<GameObject> notice = Instantiate(*prefab);
  if (!notice) return {};
  // Keeps the notice through a scene change, so it lasts until the delayed Destroy below.
  notice->DontDestroyOnLoad();
  if (auto text = notice->GetComponentInChildren<Text>(true)) text->text = kText;
  // Delayed destruction counts real time, so the notice goes also while the game is paused.
  Destroy(notice, kSeconds);
  return notice;
}

}  // namespace ss::SaveNotice

/*
 * Builds the small scene and the screen templates that the shell tests share. SetUpScene starts
 * the runtime, creates a tagged camera and a canvas, and hands the canvas to a new manager, while
 * AddScreen registers a template the manager can later open by name.
 */
#include "shell/ShellFixture.h"

#include <fmt/format.h>

#include "platform/core/Camera.h"
#include "platform/core/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ss::test {

void ShellTest::SetUpScene() {
  runtime();
  auto cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  auto canvasObject = GameObject::Create("Canvas");
  canvasObject->ReplaceTransform<RectTransform>();
  auto canvas = canvasObject->AddComponent<Canvas>();
  auto game = GameObject::Create("Game");
  manager = game->AddComponent<GameManager>();
  // The canvas gets no camera here; a test relies on the manager filling it in when a popup opens.
  manager->canvas = canvas;
}

// The text goes through fmt, so the JSON's own braces are doubled, and {0} and {1} take the name
// and the delay. Adding a name again replaces its template.
void ShellTest::AddScreen(const std::string& name, float hideDelay) {
  Resources::AddText("Menus/" + name, fmt::format(R"({{
    "name": "{0}", "rect": {{}},
    "components": [{{"type": "{0}"}}],
    "children": [{{"name": "Panel", "rect": {{}},
      "components": [{{"type": "CanvasGroup"}}, {{"type": "UiShowHide", "hideConfig": {{"delay": {1}}}}}]}}]
  }})",
                                                  name, hideDelay));
}

}  // namespace ss::test

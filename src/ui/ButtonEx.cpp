#include "ui/ButtonEx.h"

#include "platform/base/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace ss::ButtonEx {

namespace {
// Depth-first below `t`, skipping children that are switched off themselves. The button
// itself may be inactive (a hidden row being set up), so only activeSelf counts.
Text* FindLabel(Transform& t) {
  for (Transform* child : t.children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf() || go.destroying()) continue;
    if (auto text = go.GetComponent<Text>()) return text.get();
    if (Text* below = FindLabel(*child)) return below;
  }
  return nullptr;
}
}  // namespace

Ref<Button> SetInteractable(const Ref<Button>& button, bool interactable) {
  if (!button) {
    Log::Warning("ButtonEx.SetInteractable: no button");
    return button;
  }
  button->SetInteractable(interactable);
  if (auto group = button->GetComponent<CanvasGroup>())
    group->alpha = interactable ? button->colors.normalColor.a : button->colors.disabledColor.a;
  return button;
}

Ref<Button> SetText(const Ref<Button>& button, const std::string& text) {
  if (!button) {
    Log::Warning("ButtonEx.SetText: no button");
    return button;
  }
  Text* label = button->GetComponent<Text>().get();
  if (!label) label = FindLabel(button->transform());
  if (!label) {
    Log::Warning("ButtonEx.SetText: no text element on " + button->name());
    return button;
  }
  label->text = text;
  return button;
}

}  // namespace ss::ButtonEx

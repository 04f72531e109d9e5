/*
 * Edits one line of text from the keyboard while the field has the focus. Clicks and selection set
 * the focus, Update applies each frame's input through SetText, and Assign is where the limit is
 * kept and the label refreshed.
 */
#include "platform/ui/InputField.h"

#include "platform/base/Utf8.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace ss {

SS_COMPONENT(InputField);

void InputField::OnEnable() {
  Selectable::OnEnable();
  // Fields can fill text_ directly, so the limit is applied here; Assign skips the label when
  // nothing changed, hence the call after it.
  Assign(text_);
  UpdateLabel();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Drops the focus without calling onEndEdit.
  focused_ = false;
}

// Counts code points, not bytes: "héllo" with a limit of 2 becomes "hé". Returns true only when
// the cut text differs from the current one.
bool InputField::Assign(std::string text) {
  if (characterLimit > 0) {
    std::u32string chars = utf8::Decode(text);
    if (chars.size() > static_cast<size_t>(characterLimit)) {
      chars.resize(static_cast<size_t>(characterLimit));
      text = utf8::Encode(chars);
    }
  }
  if (text == text_) return false;
  text_ = std::move(text);
  UpdateLabel();
  return true;
}

void InputField::SetText(const std::string& text) {
  if (Assign(text)) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  Assign(text);
}

void InputField::UpdateLabel() {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that ends the edit again does not fire it twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
  ActivateInputField();
}
void InputField::OnSelect() {
  ActivateInputField();
}
void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (!readOnly) {
    std::u32string chars = utf8::Decode(text_);
    size_t before = chars.size();
    bool changed = false;
    for (char32_t c : Input::typedText()) {
      if (c < 0x20 || c == 0x7F) continue;
      if (characterLimit > 0 && chars.size() >= static_cast<size_t>(characterLimit)) break;
      chars.push_back(c);
    }
    changed = chars.size() != before;
    // Runs after the typed characters, so it removes the last of them; it takes one code point.
    if (Input::GetKeyDown(KeyCode::Backspace) && !chars.empty()) {
      chars.pop_back();
      changed = true;
    }
    if (changed) SetText(utf8::Encode(chars));
  }
  // Comes last, so onEndEdit hears the characters typed in the same frame.
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

}  // namespace ss

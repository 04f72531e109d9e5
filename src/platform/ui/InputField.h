// A single-line text field. A press or click on it gives it the focus; while focused it takes
// the characters typed each frame (Input::typedText(), control characters ignored, at most
// characterLimit characters when that is above 0), Backspace removes the last character and
// Return ends the edit. A press anywhere else ends the edit too. onValueChanged hears every
// change of the text, onEndEdit the text when an edit ends.
#pragma once

#include <string>

#include "platform/base/Event.h"
#include "platform/ui/Selectable.h"

namespace ss {

class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  Ref<Text> textComponent;   // shows the text
  Ref<Graphic> placeholder;  // shown while the text is empty
  int characterLimit = 0;
  bool readOnly = false;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Both cut the text to characterLimit; only SetText notifies.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit: onEndEdit hears the text.
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

  template <class V>
  void Fields(V& v) {
    Selectable::Fields(v);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("text", text_);
    v("characterLimit", characterLimit);
    v("readOnly", readOnly);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool Assign(std::string text);
  void UpdateLabel();

  std::string text_;
  bool focused_ = false;
};

}  // namespace ss

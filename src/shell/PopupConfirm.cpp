/*
 * Shows a message with optional buttons and reports one answer. Setup stores the callback and
 * wires the buttons, each tap leads to Close with its answer, and Close steps back before calling
 * the callback. Text and buttons may be set before or after Start: the panel is first fitted in
 * Start, and later changes refit it at once.
 */
#include "shell/PopupConfirm.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/RectTransformEx.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Confirm);

Ref<Popup_Confirm> Popup_Confirm::Setup(bool displayOkButton, bool displayCancelButton,
                                        Callback callback) {
  // Each Setup replaces the earlier callback; leaving the argument out clears it.
  callbackFunc = std::move(callback);
  if (okButton)
    okButton->gameObject().SetActive(displayOkButton);
  else if (displayOkButton)
    Log::Warning("Popup_Confirm has no OK button: " + name());
  if (cancelButton)
    cancelButton->gameObject().SetActive(displayCancelButton);
  else if (displayCancelButton)
    Log::Warning("Popup_Confirm has no cancel button: " + name());
  Wire(okButton, okListener_, true, true);
  Wire(cancelButton, cancelListener_, true, false);
  // A tap beside the panel may only mean "no" when "no" is on offer.
  Wire(backgroundCancelButton, backgroundListener_, displayCancelButton, false);

  // The label's bottom edge sits buttonSize higher while the OK button shows; kept in step
  // rather than added again, so a second Setup does not shrink the text further.
  if (descLabel && displayOkButton != labelRaised_) {
    // With buttonSize 55 and a bottom inset of 20, showing OK gives 75, a repeat leaves 75, and a
    // later Setup without OK returns it to 20.
    RectTransform& label = descLabel->rectTransform();
    float bottom = TransformEx::GetBottom(label);
    TransformEx::SetBottom(label, displayOkButton ? bottom + buttonSize : bottom - buttonSize);
    labelRaised_ = displayOkButton;
  }
  if (started_) FitPanel();
  return Ref<Popup_Confirm>(this);
}

Ref<Popup_Confirm> Popup_Confirm::Setup(const std::string& desc, bool displayOkButton,
                                        bool displayCancelButton, Callback callback) {
  SetText(desc);
  return Setup(displayOkButton, displayCancelButton, std::move(callback));
}

Ref<Popup_Confirm> Popup_Confirm::SetText(const std::string& desc) {
  ShowText(desc);
  return Ref<Popup_Confirm>(this);
}

Ref<Popup_Confirm> Popup_Confirm::SetFormatted(const std::string& desc, fmt::format_args args) {
  // Formatting throws on a malformed text or a missing argument, such as {1} when only one was
  // passed.
  try {
    ShowText(fmt::vformat(desc, args));
  } catch (const std::exception& error) {
    Log::Warning(std::string("Popup_Confirm message does not format (") + error.what() +
                 "), shown as it stands: " + desc);
    ShowText(desc);
  }
  return Ref<Popup_Confirm>(this);
}

void Popup_Confirm::ShowText(const std::string& text) {
  if (!descLabel) {
    Log::Warning("Popup_Confirm has no message label: " + name());
    return;
  }
  descLabel->text = text;
  if (started_) FitPanel();
}

void Popup_Confirm::Wire(const Ref<Button>& button, int& listener, bool active, bool answer) {
  if (!button) return;
  // The earlier listener goes first, so a repeated Setup does not leave two on one button.
  button->onClick.RemoveListener(listener);
  listener = 0;
  if (!active) return;
  Ref<Popup_Confirm> self(this);
  listener = button->onClick.AddListener([self, answer] {
    if (self) self->Close(answer);
  });
}

// With insets of 30 and 75 and the default limits, a text height of 120 gives 225, 60 gives 165
// raised to 200, and 400 gives 505 cut to 450. Without a label the answer is minHeight.
float Popup_Confirm::FittedPanelHeight() const {
  if (!descLabel) return minHeight;
  RectTransform& label = descLabel->rectTransform();
  float height =
      TransformEx::GetTop(label) + descLabel->preferredHeight() + TransformEx::GetBottom(label);
  // Not std::clamp: limits authored the wrong way round still give an answer, the minimum.
  return std::max(std::min(height, maxHeight), minHeight);
}

void Popup_Confirm::FitPanel() {
  if (!panel) return;
  panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, FittedPanelHeight());
}

void Popup_Confirm::Start() {
  // Set before fitting, so from here on ShowText and Setup refit the panel themselves.
  started_ = true;
  FitPanel();
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

void Popup_Confirm::Back() {
  Close(false);
}

void Popup_Confirm::Close(bool answer) {
  // Buttons stay on screen through the hide animation; a second tap must not answer again.
  if (answered_) return;
  answered_ = true;
  // Calls the base version by name: this class's own Back would only re-enter Close and stop at
  // answered_, leaving the popup open. It also runs before the callback, so a screen the callback
  // opens comes after this step back.
  GameState::Back();
  if (!callbackFunc) return;
  try {
    callbackFunc(answer);
  } catch (const std::exception& error) {
    Log::Error(std::string("Popup_Confirm callback failed: ") + error.what());
  } catch (...) {
    Log::Error("Popup_Confirm callback failed");
  }
}

}  // namespace ss

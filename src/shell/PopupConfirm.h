// The general message and question popup: a text of one or more lines, an OK and a cancel
// button (each optional) and a callback that learns the answer. Its panel grows with the text
// between minHeight and maxHeight. Opened as
//   game->OpenPopup<Popup_Confirm>()->Setup("Quit the game?", true, true, onAnswer);
// OK answers true; cancel, a tap beside the panel (only when there is a cancel button) and the
// back key answer false. The answer is given once.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>

#include "shell/GameState.h"

namespace ss {

class Button;
class RectTransform;
class Text;

class Popup_Confirm : public GameState {
 public:
  using Callback = std::function<void(bool)>;

  float minHeight = 200;
  float maxHeight = 450;
  float buttonSize = 55;  // room kept below the text while the OK button shows
  Ref<RectTransform> panel;
  Ref<Text> descLabel;
  Ref<Button> okButton;
  Ref<Button> cancelButton;
  Ref<Button> backgroundCancelButton;  // full-screen, behind the panel; may be unset
  Callback callbackFunc;

  // Shows the chosen buttons and wires them to the callback.
  Ref<Popup_Confirm> Setup(bool displayOkButton, bool displayCancelButton, Callback callback = {});
  // The message and the buttons at once. The message is shown as it stands, braces and all.
  Ref<Popup_Confirm> Setup(const std::string& desc, bool displayOkButton, bool displayCancelButton,
                           Callback callback = {});

  // Shows the message as it stands.
  Ref<Popup_Confirm> SetText(const std::string& desc);
  // Shows the message with {0}, {1}, ... replaced by the arguments; a message that does not
  // format is logged and shown as it stands.
  template <class First, class... Rest>
  Ref<Popup_Confirm> SetText(const std::string& desc, const First& first, const Rest&... rest) {
    return SetFormatted(desc, fmt::make_format_args(first, rest...));
  }

  // Answers false.
  void Back() override;

  // Label insets plus the text's preferred height, within minHeight and maxHeight.
  float FittedPanelHeight() const;

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("minHeight", minHeight);
    v("maxHeight", maxHeight);
    v("buttonSize", buttonSize);
    v("panel", panel);
    v("descLabel", descLabel);
    v("okButton", okButton);
    v("cancelButton", cancelButton);
    v("backgroundCancelButton", backgroundCancelButton);
  }

 protected:
  void Start() override;

 private:
  Ref<Popup_Confirm> SetFormatted(const std::string& desc, fmt::format_args args);
  void ShowText(const std::string& text);
  void Wire(const Ref<Button>& button, int& listener, bool active, bool answer);
  void FitPanel();
  void Close(bool answer);

  int okListener_ = 0;
  int cancelListener_ = 0;
  int backgroundListener_ = 0;
  bool labelRaised_ = false;
  bool started_ = false;
  bool answered_ = false;
};

}  // namespace ss

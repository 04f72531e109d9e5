/*
 * Opens confirmation popups over the shell scene, closes them by queued taps and key presses, and
 * checks the answer given, the popup stack, the panel's height and the message text. Open() sets a
 * popup up with a callback that appends to `answers`, and Settle() has to run before a tap so that
 * the buttons accept it. An answered popup leaves the stack at once, but its object lives on until
 * the hide animation ends, and several checks depend on that gap.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/PopupConfirm.h"
#include "shell/ShellFixture.h"
#include "ui/RectTransformEx.h"
#include "ui/UiShowHide.h"

namespace ss::test {
namespace {

// The game's own template, "Menus/Popup_Confirm", over the shell scene, with taps going
// through the event system.
class PopupConfirmTest : public ShellTest {
 protected:
  void SetUp() override {
    SetUpScene();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  Ref<Popup_Confirm> Open(const std::string& desc, bool ok, bool cancel, bool withCallback = true) {
    auto popup = manager->OpenPopup<Popup_Confirm>();
    if (!popup) return popup;
    // Stays empty when the caller wants no callback, which is also how tests that assign
    // callbackFunc themselves begin.
    Popup_Confirm::Callback callback;
    if (withCallback) callback = [this](bool answer) { answers.push_back(answer); };
    popup->Setup(desc, ok, cancel, callback);
    return popup;
  }
  // Long enough for the show animation to end and the buttons to take taps.
  void Settle() { RunFrames(75); }
  void TapAt(Vector2 screen) {
    Input::QueueTap(screen);
    // The tap is only queued above; it takes a frame for the event system to deliver it.
    RunFrames(1);
  }
  void TapOn(const Ref<Button>& button) {
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on without
    // the tap.
    ASSERT_TRUE(button);
    TapAt(static_cast<RectTransform&>(button->transform()).screenRect().center());
  }
  void PressBack() {
    Input::QueueKeyPress(KeyCode::Escape);
    RunFrames(1);
  }
  float PanelHeight(const Ref<Popup_Confirm>& p) const { return p->panel->rect().height; }

  std::vector<bool> answers;
};

enum class Action { TapOk, TapCancel, TapBackground, BackKey };

struct AnswerCase {
  const char* label;
  bool ok, cancel;
  Action action;
  std::optional<bool> answer;  // none: no answer and the popup stays
};

// GoogleTest finds this by argument type and prints the label for a failing case in place of the
// raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.label;
}

class PopupConfirmAnswerTest : public PopupConfirmTest,
                               public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PopupConfirmAnswerTest, AnswersByHowItWasClosed) {
  const AnswerCase& c = GetParam();
  auto popup = Open("Quit the game?", c.ok, c.cancel);
  ASSERT_TRUE(popup);
  Settle();
  EXPECT_EQ(popup->okButton->gameObject().activeSelf(), c.ok);
  EXPECT_EQ(popup->cancelButton->gameObject().activeSelf(), c.cancel);
  switch (c.action) {
    case Action::TapOk:
      TapOn(popup->okButton);
      break;
    case Action::TapCancel:
      TapOn(popup->cancelButton);
      break;
    case Action::TapBackground:
      TapAt({50, 200});
      break;  // beside the 860-wide panel
    case Action::BackKey:
      PressBack();
      break;
  }
  if (c.answer) {
    EXPECT_EQ(answers, std::vector<bool>{*c.answer}) << c.label;
    // Checked before more frames run: the popup is off the stack while it is still being hidden.
    // The reference turns false later, when the object is destroyed.
    EXPECT_FALSE(manager->CurrentPopup()) << c.label;
    RunFrames(35);  // the 0.5 s hide
    EXPECT_FALSE(popup) << c.label << ": destroyed after its hide animation";
  } else {
    EXPECT_TRUE(answers.empty()) << c.label;
    EXPECT_EQ(manager->CurrentPopup(), popup) << c.label;
  }
}

// A tap on the background answers false only where the cancel button is shown; with OK alone it is
// ignored. The back key answers false whichever buttons there are. Cases are named by index
// because test names cannot hold the spaces and commas of the labels.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupConfirmAnswerTest,
    ::testing::Values(
        AnswerCase{"both, OK", true, true, Action::TapOk, true},
        AnswerCase{"both, cancel", true, true, Action::TapCancel, false},
        AnswerCase{"both, background", true, true, Action::TapBackground, false},
        AnswerCase{"both, back key", true, true, Action::BackKey, false},
        AnswerCase{"OK only, OK", true, false, Action::TapOk, true},
        AnswerCase{"OK only, background", true, false, Action::TapBackground, std::nullopt},
        AnswerCase{"OK only, back key", true, false, Action::BackKey, false},
        AnswerCase{"cancel only, background", false, true, Action::TapBackground, false},
        AnswerCase{"no buttons, back key", false, false, Action::BackKey, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PopupConfirmTest, OkWithoutACallbackJustCloses) {
  auto popup = Open("Not enough gem!", true, false, false);
  Settle();
  // With OK alone the background tap must leave the popup open, so it is the OK tap that closes
  // it, with no callback to run.
  TapAt({50, 200});
  EXPECT_EQ(manager->CurrentPopup(), popup);
  TapOn(popup->okButton);
  EXPECT_FALSE(manager->CurrentPopup());
}

TEST_F(PopupConfirmTest, AnswersOnceAndOnlyAfterLeavingTheStack) {
  auto popup = Open("Quit the game?", true, true, false);
  Ref<Popup_Confirm> next;
  popup->callbackFunc = [&](bool answer) {
    answers.push_back(answer);
    EXPECT_FALSE(manager->CurrentPopup()) << "closed before the callback runs";
    // Opening a popup from inside the callback works because the answered one has already left the
    // stack; `next` becomes the only entry.
    next = Open("Really?", true, true, false);
  };
  Settle();
  popup->Back();
  // This must neither answer again nor close `next`, which is now on top of the stack.
  popup->Back();  // a second tap during the hide animation
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(manager->CurrentPopup(), next);
  EXPECT_EQ(manager->stateStack.size(), 1u);
}

TEST_F(PopupConfirmTest, ACallbackThatThrowsIsLogged) {
  auto popup = Open("Quit the game?", true, true, false);
  // The exception must stop inside the popup: it is logged with its message, and the popup closes
  // all the same.
  popup->callbackFunc = [](bool) { throw std::runtime_error("boom"); };
  Settle();
  PressBack();
  EXPECT_TRUE(log_.Contains("Popup_Confirm callback failed: boom", LogLevel::Error));
  EXPECT_FALSE(manager->CurrentPopup());
}

TEST_F(PopupConfirmTest, PanelHeightFollowsTheTextWithinItsLimits) {
  // The limits and the room kept for the buttons are the template's (240, 450 and 96 shipped).
  auto oneLine = Open("Quit the game?", true, true);
  // The height is read after a frame has run, here and for each popup below.
  RunFrames(1);
  const float buttons = oneLine->buttonSize;
  EXPECT_FLOAT_EQ(PanelHeight(oneLine), oneLine->minHeight);

  std::string veryLong;
  // 40 copies of 29 characters make 1160, enough to push the panel to its upper limit.
  for (int i = 0; i < 40; ++i) veryLong += "This message goes on and on. ";
  auto tall = Open(veryLong, true, true);
  RunFrames(1);
  EXPECT_FLOAT_EQ(PanelHeight(tall), tall->maxHeight);

  // In between: the label's insets (40 above; 30 below, plus the room kept for the buttons)
  // around the text's own height.
  const std::string medium =
      "Your progress is saved on this device. Sign in to keep it safe when you change "
      "phones, and to play on.";
  auto withOk = Open(medium, true, true);
  RunFrames(1);
  float text = withOk->descLabel->preferredHeight();
  // Guards for the check below: outside these limits the height would be clamped and say nothing
  // about the sum. With the shipped values the sum is text + 166, so the text has to be between 74
  // and 284 high.
  ASSERT_GT(40 + text + 30 + buttons, withOk->minHeight);
  ASSERT_LT(40 + text + 30 + buttons, withOk->maxHeight);
  EXPECT_FLOAT_EQ(PanelHeight(withOk), 40 + text + 30 + buttons);
  // The room for the buttons depends on OK alone. With only cancel shown it falls away, leaving
  // text + 70.
  auto withoutOk = Open(medium, false, true);
  RunFrames(1);
  EXPECT_FLOAT_EQ(PanelHeight(withoutOk), 40 + withoutOk->descLabel->preferredHeight() + 30);
}

TEST_F(PopupConfirmTest, TheLabelMakesRoomForTheButtonsOnceHoweverOftenItIsSetUp) {
  auto popup = Open("Quit the game?", true, false);
  RectTransform& label = popup->descLabel->rectTransform();
  EXPECT_FLOAT_EQ(TransformEx::GetBottom(label), 30 + popup->buttonSize);
  // The inset is set from its base, not added to: with 96 for the buttons it stays at 126 after a
  // second Setup, where adding would give 222. Turning OK off brings it back to 30.
  popup->Setup(true, true, {});
  EXPECT_FLOAT_EQ(TransformEx::GetBottom(label), 30 + popup->buttonSize);
  popup->Setup(false, true, {});
  EXPECT_FLOAT_EQ(TransformEx::GetBottom(label), 30);
}

TEST_F(PopupConfirmTest, FourArgumentSetupShowsBracesAsTheyStand) {
  // The unclosed brace would make this an invalid format, so the unchanged text and the empty log
  // show that Setup does not format it.
  const std::string text = "Spend {0} gems? {not a placeholder";
  auto popup = Open(text, true, true);
  EXPECT_EQ(popup->descLabel->text, text);
  EXPECT_EQ(log_.Count("does not format"), 0);
}

TEST_F(PopupConfirmTest, SetTextFormatsItsArgumentsAndFallsBackOnABadFormat) {
  auto popup = Open("", true, true);
  popup->SetText("Spend {0} gems on {1}?", 30, "a chest");
  EXPECT_EQ(popup->descLabel->text, "Spend 30 gems on a chest?");
  // Doubled braces are the escape for single ones, so they come out as text while {0} is replaced.
  popup->SetText("Spend {0} gems on {{braces}}?", 5);
  EXPECT_EQ(popup->descLabel->text, "Spend 5 gems on {braces}?");
  // There is no argument for {2}. The whole format is then shown as it stands, with {0} left
  // unfilled too, and a warning is logged.
  popup->SetText("Spend {0} gems on {2}?", 30);
  EXPECT_EQ(popup->descLabel->text, "Spend {0} gems on {2}?");
  EXPECT_TRUE(log_.Contains("Popup_Confirm message does not format", LogLevel::Warning));
}

TEST_F(PopupConfirmTest, OpensWithItsShowAnimation) {
  auto popup = Open("Quit the game?", true, true);
  auto panelAnim = popup->panel->gameObject().GetComponent<UiShowHide>();
  ASSERT_TRUE(panelAnim);
  // No frame has run since opening, so the panel still counts as hidden.
  EXPECT_FALSE(panelAnim->Visible());
  Settle();
  EXPECT_TRUE(panelAnim->Visible());
  EXPECT_GE(panelAnim->timer(), 1.0f);
  // Compared exactly: the animation has to end on a scale of 1, not merely close to it.
  EXPECT_EQ(popup->panel->localScale(), Vector3(1, 1, 1));
}

}  // namespace
}  // namespace ss::test

/*
 * Drives buttons, toggles and input fields with simulated taps, keys and typed characters, then
 * checks their state, their look and what their listeners heard. The base fixture puts each
 * control on an image at a chosen canvas point, and tapping that same point hits it. The input
 * field fixture adds a field with its label and hint and records both of its events. Typed text
 * and keys are queued, so a frame has to run before a field sees them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace ss::test {
namespace {

class UiControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
  }
  // The image gives the pointer something to hit and also serves as the button's targetGraphic,
  // which no test sets by hand. It is 200 by 100 around the center, so a control at (500, 500)
  // covers x 400 to 600 and y 450 to 550.
  template <class T>
  Ref<T> Control(const std::string& name, Vector2 center) {
    auto image = MakeImage(name, &canvas->transform(), At(center, {200, 100}));
    return image->gameObject().AddComponent<T>();
  }
  Ref<Canvas> canvas;
};

TEST_F(UiControlsTest, AButtonClicksOnlyWhileInteractable) {
  struct Case {
    const char* what;
    bool own;
    bool group;
    bool componentEnabled;
    int clicks;
  };
  // Each of the three switches is turned off alone, which shows that any one of them is enough to
  // block the click.
  const Case cases[] = {
      {"interactable", true, true, true, 1},
      {"own flag off", false, true, true, 0},
      {"group not interactable", true, false, true, 0},
      {"component disabled", true, true, false, 0},
  };
  for (const Case& c : cases) {
    auto button = Control<Button>("Button", {500, 500});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->SetInteractable(c.own);
    button->gameObject().AddComponent<CanvasGroup>()->interactable = c.group;
    button->SetEnabled(c.componentEnabled);
    Tap({500, 500});
    EXPECT_EQ(clicks, c.clicks) << c.what;
    // Each case puts its button on the same point, so the old one has to be gone before the next
    // tap. Destruction happens at the end of a frame, hence the frame run here. The listener also
    // refers to this pass's counter.
    Destroy(Ref<GameObject>(button->gameObject()));
    RunFrames(1);
  }
}

TEST_F(UiControlsTest, ANonInteractableButtonStillSwallowsTheClick) {
  auto panel = MakeImage("Panel", &canvas->transform(), At({500, 500}, {600, 600}));
  panel->gameObject().AddComponent<UiRecorder>(&journal, "Panel");
  // The position counts from the panel's corner. The panel spans 200 to 800, so 300 puts the
  // button's center at 500, right under the tap.
  auto image = MakeImage("Button", &panel->transform(), At({300, 300}, {200, 100}));
  auto button = image->gameObject().AddComponent<Button>();
  button->SetInteractable(false);
  Tap({500, 500});
  // The panel beneath must not act on a press meant for the greyed-out button.
  EXPECT_EQ(journal, std::vector<std::string>{});
}

// The drawn colour is the graphic's own colour times the tint of the state. Green goes from 0.8 to
// 0.8 * 0.5 = 0.4 when pressed and 0.8 * 0.2 = 0.16 when disabled. The graphic's own colour must
// stay at 0.8, or tints would pile up from one state to the next.
TEST_F(UiControlsTest, TheTargetGraphicIsTintedByState) {
  auto button = Control<Button>("Button", {500, 500});
  button->colors.normalColor = {1, 1, 1, 1};
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  Ref<Graphic> graphic = button->targetGraphic;
  ASSERT_TRUE(graphic);
  graphic->color = {1, 0.8f, 1, 1};
  RunFrames(1);
  EXPECT_FLOAT_EQ(graphic->drawColor().g, 0.8f);

  Press({500, 500});
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  EXPECT_FLOAT_EQ(graphic->drawColor().g, 0.4f);
  Release({500, 500});
  EXPECT_FLOAT_EQ(graphic->drawColor().g, 0.8f);

  // No frame runs before the checks, so the disabled tint has to apply at once.
  button->SetInteractable(false);
  EXPECT_FLOAT_EQ(graphic->drawColor().g, 0.16f);
  EXPECT_FLOAT_EQ(graphic->drawColor().a, 0.5f);
  EXPECT_FLOAT_EQ(graphic->color.g, 0.8f);
}

// The press multiplies the scale the button already had: 2 * 0.9 = 1.8 for the pulsed one.
// Restoring must go back to that 2, not to 1.
TEST_F(UiControlsTest, APressShrinksTheButtonOnItsOwnScaleAndReleaseOrDisablingRestoresIt) {
  struct Case {
    const char* what;
    float pressedScale;
    float authoredScale;
  };
  float y = 200;
  for (Case c : {Case{"kit button at its own size", 0.94f, 1}, Case{"scaled by a pulse", 0.9f, 2},
                 Case{"no press scale", 1, 1.5f}}) {
    SCOPED_TRACE(c.what);
    // The buttons are not destroyed between cases, so each gets its own place: y is 600, 1000,
    // then 1400.
    y += 400;
    const Vector2 at{500, y};
    auto button = Control<Button>(c.what, at);
    button->pressedScale = c.pressedScale;
    button->transform().SetLocalScale(Vector3(c.authoredScale));
    const float pressed = c.authoredScale * c.pressedScale;
    auto scale = [&] { return button->transform().localScale().x; };

    Press(at);
    // With a factor of 1 the scale never moves, so there is no value in between to look for.
    if (c.pressedScale < 1) {
      EXPECT_LT(scale(), c.authoredScale);  // on its way down, not there at once
      EXPECT_GT(scale(), pressed);
    }
    RunFrames(10);
    EXPECT_FLOAT_EQ(scale(), pressed);
    EXPECT_FLOAT_EQ(button->transform().localScale().y, pressed);
    Release(at);
    RunFrames(10);
    EXPECT_FLOAT_EQ(scale(), c.authoredScale);

    // The button is disabled while still held. No release comes, so disabling alone has to bring
    // the scale back.
    Press(at);
    RunFrames(10);
    button->SetInteractable(false);
    RunFrames(10);
    EXPECT_FLOAT_EQ(scale(), c.authoredScale);
    EXPECT_FLOAT_EQ(button->pressFactor(), 1);
  }
}

TEST_F(UiControlsTest, ClickHandlersRunInOrderAndOneFailingDoesNotStopTheRest) {
  auto button = Control<Button>("Button", {500, 500});
  std::vector<int> calls;
  // Declared ahead of the listeners so that the third one can capture it and remove the second by
  // the id AddListener returned.
  int second = 0;
  button->onClick.AddListener([&] { calls.push_back(1); });
  second = button->onClick.AddListener([&] {
    calls.push_back(2);
    throw std::runtime_error("broken handler");
  });
  button->onClick.AddListener([&] {
    calls.push_back(3);
    button->onClick.RemoveListener(second);  // takes effect from the next click
  });
  Tap({500, 500});
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(log_.Contains("broken handler", LogLevel::Error));
  // The second listener is gone by now, so this tap adds only 1 and 3, five calls in all. The tap
  // after RemoveAllListeners must leave the count there.
  Tap({500, 500});
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));
  button->onClick.RemoveAllListeners();
  Tap({500, 500});
  EXPECT_EQ(calls.size(), 5u);
}

// Only real changes are heard: the tap gives true and SetIsOn(false) gives false. Setting the
// value it already has and the silent setter add nothing, though the silent one does change the
// state. The check mark follows the state through its alpha, 0 when off and 1 when on.
TEST_F(UiControlsTest, ToggleNotifiesChangesExceptSilentOnes) {
  auto toggle = Control<Toggle>("Toggle", {500, 500});
  auto check = MakeImage("Check", &toggle->transform());
  toggle->graphic = check;
  std::vector<bool> heard;
  toggle->SetIsOnWithoutNotify(false);
  toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FLOAT_EQ(check->effectiveAlpha(), 0);

  Tap({500, 500});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FLOAT_EQ(check->effectiveAlpha(), 1);
  toggle->SetIsOn(true);  // no change, no notification
  toggle->SetIsOn(false);
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(toggle->isOn());

  toggle->SetInteractable(false);
  Tap({500, 500});
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(UiControlsTest, TogglesOfAGroupAreExclusive) {
  auto group = canvas->gameObject().AddComponent<ToggleGroup>();
  auto a = Control<Toggle>("A", {300, 500});
  auto b = Control<Toggle>("B", {700, 500});
  // The states are set silently before joining, so the group starts with exactly one toggle on and
  // nothing has been heard.
  a->SetIsOnWithoutNotify(true);
  b->SetIsOnWithoutNotify(false);
  a->SetGroup(group);
  b->SetGroup(group);
  std::vector<std::string> heard;
  a->onValueChanged.AddListener([&](bool on) { heard.push_back(on ? "A on" : "A off"); });
  b->onValueChanged.AddListener([&](bool on) { heard.push_back(on ? "B on" : "B off"); });

  Tap({700, 500});
  // The order matters: by the time B's listener hears "on", A has already been switched off, so no
  // listener finds both on.
  EXPECT_EQ(heard, (std::vector<std::string>{"A off", "B on"}));
  Tap({700, 500});  // the one that is on cannot be switched off alone
  EXPECT_TRUE(b->isOn());
  // With this flag the toggle that is on may be tapped off, leaving the group with none.
  group->allowSwitchOff = true;
  Tap({700, 500});
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
}

class UiInputFieldTest : public UiControlsTest {
 protected:
  void SetUp() override {
    UiControlsTest::SetUp();
    field = Control<InputField>("Field", {500, 500});
    auto label = MakeRect("Label", &field->transform());
    field->textComponent = label->gameObject().AddComponent<Text>();
    auto hint = MakeRect("Hint", &field->transform());
    field->placeholder = hint->gameObject().AddComponent<Text>();
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
  }
  // All characters are queued before the single frame, so one call reaches the field as one change
  // however long the text is.
  void Type(const std::u32string& text) {
    for (char32_t c : text) Input::QueueText(c);
    RunFrames(1);
  }
  // Each key gets a frame of its own, so four Backspace calls give four separate changes.
  void Key(KeyCode key) {
    Input::QueueKeyPress(key);
    RunFrames(1);
  }
  Ref<InputField> field;
  std::vector<std::string> changes, ends;
};

TEST_F(UiInputFieldTest, TypingGoesInOnlyAfterAClickGaveTheFocus) {
  Type(U"ignored");
  EXPECT_EQ(field->text(), "");
  Tap({500, 500});
  ASSERT_TRUE(field->isFocused());
  Type(U"h\u00e9\tllo");  // control characters are dropped
  EXPECT_EQ(field->text(), "h\u00e9llo");
  EXPECT_EQ(field->textComponent->text, "h\u00e9llo");
  EXPECT_FALSE(field->placeholder->enabled());
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "h");  // the two-byte letter went as one character
  // One entry for the typed text, then one for each Backspace. The edit is still going on, so
  // onEndEdit has not fired.
  EXPECT_EQ(changes,
            (std::vector<std::string>{"h\u00e9llo", "h\u00e9ll", "h\u00e9l", "h\u00e9", "h"}));
  EXPECT_TRUE(ends.empty());
}

// Either way of ending reports the whole text once and drops the focus, so the later "x" goes
// nowhere. Tapping the field again keeps its text and typing continues at the end, which gives
// "runs".
TEST_F(UiInputFieldTest, ReturnOrAPressElsewhereEndsTheEdit) {
  Tap({500, 500});
  Type(U"run");
  Key(KeyCode::Return);
  EXPECT_EQ(ends, (std::vector<std::string>{"run"}));
  EXPECT_FALSE(field->isFocused());
  Type(U"x");
  EXPECT_EQ(field->text(), "run");

  Tap({500, 500});
  Type(U"s");
  Tap({100, 100});  // on nothing
  EXPECT_EQ(ends, (std::vector<std::string>{"run", "runs"}));
  EXPECT_FALSE(field->isFocused());
}

// The limit counts characters, not bytes: five two-byte letters are cut to four, which is 8 bytes.
// Listeners hear the text after the cut, assigned text included, while the silent setter tells
// them nothing but still brings the placeholder back.
TEST_F(UiInputFieldTest, TheCharacterLimitCutsTypedAndAssignedText) {
  field->characterLimit = 4;
  Tap({500, 500});
  Type(U"abcdef");
  EXPECT_EQ(field->text(), "abcd");
  field->SetText("\u00e9\u00e9\u00e9\u00e9\u00e9");
  EXPECT_EQ(field->text(), "\u00e9\u00e9\u00e9\u00e9");
  field->SetTextWithoutNotify("");
  EXPECT_EQ(changes, (std::vector<std::string>{"abcd", "\u00e9\u00e9\u00e9\u00e9"}));
  EXPECT_TRUE(field->placeholder->enabled());
}

// Without the focus, typed characters have nowhere to go, so blocking the focus is enough to keep
// the text unchanged.
TEST_F(UiInputFieldTest, ANonInteractableFieldTakesNoFocus) {
  field->SetInteractable(false);
  Tap({500, 500});
  EXPECT_FALSE(field->isFocused());
  Type(U"abc");
  EXPECT_EQ(field->text(), "");
}

}  // namespace
}  // namespace ss::test

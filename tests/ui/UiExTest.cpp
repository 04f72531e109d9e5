/*
 * Checks the helpers for buttons, pointer data and rect transforms against real scene objects.
 * Button tests look at the flag, group alpha or text that a call changed, and at the log for bad
 * input. Pointer tests queue input and run a frame before reading, while rect tests compare edge
 * offsets with the resulting screen rectangle.
 */
#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/ButtonEx.h"
#include "ui/EventSystemEx.h"
#include "ui/RectTransformEx.h"

namespace ss::test {
namespace {

class UiButtonExTest : public UiTest {
 protected:
  Ref<Button> MakeButton(const std::string& name, Transform* parent) {
    auto image = MakeImage(name, parent, At({500, 500}, {200, 100}));
    return image->gameObject().AddComponent<Button>();
  }
};

TEST_F(UiButtonExTest, SetInteractableFadesTheButtonsGroupToTheStateColoursAlpha) {
  auto button = MakeButton("Button", nullptr);
  // The two alphas differ from each other and from 1, so a group left opaque or set from the wrong
  // state fails.
  button->colors.normalColor.a = 0.9f;
  button->colors.disabledColor.a = 0.3f;
  auto group = button->gameObject().AddComponent<CanvasGroup>();

  EXPECT_EQ(ButtonEx::SetInteractable(button, false), button);
  EXPECT_FALSE(button->interactable());
  EXPECT_FLOAT_EQ(group->alpha, 0.3f);
  ButtonEx::SetInteractable(button, true);
  EXPECT_TRUE(button->interactable());
  EXPECT_FLOAT_EQ(group->alpha, 0.9f);

  auto plain = MakeButton("Plain", nullptr);
  ButtonEx::SetInteractable(plain, false);
  EXPECT_FALSE(plain->interactable());
  EXPECT_FALSE(plain->GetComponent<CanvasGroup>());  // none is added

  EXPECT_FALSE(ButtonEx::SetInteractable(Ref<Button>(), true));
  EXPECT_TRUE(log_.Contains("no button", LogLevel::Warning));
}

TEST_F(UiButtonExTest, SetTextFindsTheButtonsOwnTextOrItsFirstActiveChildWithOne) {
  auto own = MakeRect("Own", nullptr);
  auto ownText = own->gameObject().AddComponent<Text>();
  auto ownButton = own->gameObject().AddComponent<Button>();
  ButtonEx::SetText(ownButton, "Play");
  EXPECT_EQ(ownText->text, "Play");

  auto button = MakeButton("Button", nullptr);
  // The search must pass a child without text, skip one that is switched off, and go below Row to
  // reach a grandchild.
  auto icon = MakeRect("Icon", &button->transform());  // no text
  (void)icon;
  auto hidden = MakeRect("Hidden", &button->transform());
  auto hiddenText = hidden->gameObject().AddComponent<Text>();
  hidden->gameObject().SetActive(false);
  auto row = MakeRect("Row", &button->transform());
  auto deep = MakeRect("Label", row.get());
  auto label = deep->gameObject().AddComponent<Text>();

  // Set up while the whole button is still hidden, as screens do.
  button->gameObject().SetActive(false);
  // With the button off, nothing under it is active in the hierarchy. Label is still found and
  // Hidden still skipped, so each child's own flag decides.
  EXPECT_EQ(ButtonEx::SetText(button, "Claim"), button);
  EXPECT_EQ(label->text, "Claim");
  EXPECT_EQ(hiddenText->text, "");

  auto bare = MakeButton("Bare", nullptr);
  ButtonEx::SetText(bare, "x");
  EXPECT_TRUE(log_.Contains("no text element on Bare", LogLevel::Warning));
}

using UiEventSystemExTest = UiTest;
using RectTransformExTest = UiTest;

TEST_F(UiEventSystemExTest, PointerDataShowsWhatIsUnderThePointerNow) {
  auto canvas = MakeCanvas("Canvas");
  auto back = MakeImage("Back", &canvas->transform(), At({500, 500}, {400, 400}));
  auto front = MakeImage("Front", &canvas->transform(), At({500, 500}, {100, 100}));

  // The event waits in the queue until a frame handles it, so each step runs one before reading.
  Input::QueuePointer(PointerEvent::Kind::Down, {500, 500});
  RunFrames(1);
  PointerEventData d = EventSystemEx::GetPointerEventData();
  EXPECT_TRUE(d.pressed);
  EXPECT_EQ(d.pointerCurrentRaycast.gameObject, Ref<GameObject>(front->gameObject()));
  // Both images cover the point; the later sibling lies in front and comes first.
  ASSERT_EQ(d.raycastResults.size(), 2u);
  EXPECT_EQ(d.raycastResults[1].gameObject, Ref<GameObject>(back->gameObject()));
  EXPECT_EQ(d.pressPosition, Vector2(500, 500));

  // x = 640 is outside Front (450 to 550) but inside Back (300 to 700). The delta is 640 - 500 and
  // 520 - 500.
  Input::QueuePointer(PointerEvent::Kind::Move, {640, 520});
  RunFrames(1);
  d = EventSystemEx::GetPointerEventData();
  EXPECT_EQ(d.delta, Vector2(140, 20));
  EXPECT_EQ(d.pointerEnter, Ref<GameObject>(back->gameObject()));
  EXPECT_EQ(EventSystemEx::GetPointerEventData().delta, Vector2(140, 20));  // same frame

  Input::QueuePointer(PointerEvent::Kind::Up, {900, 900});
  RunFrames(1);
  d = EventSystemEx::GetPointerEventData();
  EXPECT_FALSE(d.pressed);
  EXPECT_FALSE(d.pointerCurrentRaycast.isValid());
}

TEST_F(UiEventSystemExTest, FindFirstRaycastSkipsResultsWithoutAnObject) {
  auto canvas = MakeCanvas("Canvas");
  auto image = MakeImage("Image", &canvas->transform());
  RaycastResult empty, hit;
  hit.gameObject = Ref<GameObject>(image->gameObject());
  EXPECT_EQ(EventSystemEx::FindFirstRaycast({empty, hit}).gameObject, hit.gameObject);
  EXPECT_FALSE(EventSystemEx::FindFirstRaycast({empty}).isValid());
  EXPECT_FALSE(EventSystemEx::FindFirstRaycast({}).isValid());
}

TEST_F(RectTransformExTest, EdgeAccessorsReadAndWriteTheOffsets) {
  auto parent = MakeRect("Parent", nullptr, At({0, 0}, {400, 200}));
  // Panel fills Parent, which spans -200 to 200 by -100 to 100. The insets then give left -200 +
  // 10 = -190, bottom -100 + 20 = -80, width 400 - 10 - 30 = 360 and height 200 - 20 - 40 = 140.
  auto panel = MakeRect("Panel", parent.get(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  TransformEx::SetLeft(*panel, 10);
  TransformEx::SetBottom(*panel, 20);
  // Right and top are positive distances inward from the parent's edges. SetTop returns the
  // transform, which allows the chain.
  TransformEx::SetRight(TransformEx::SetTop(*panel, 40), 30);
  EXPECT_TRUE(Near(panel->screenRect(), {-190, -80, 360, 140})) << Str(panel->screenRect());
  EXPECT_FLOAT_EQ(TransformEx::GetLeft(*panel), 10);
  EXPECT_FLOAT_EQ(TransformEx::GetBottom(*panel), 20);
  EXPECT_FLOAT_EQ(TransformEx::GetRight(*panel), 30);
  EXPECT_FLOAT_EQ(TransformEx::GetTop(*panel), 40);
  EXPECT_FLOAT_EQ(TransformEx::GetWidth(*panel), 360);

  // The pivot is on the left edge, so that edge stays at -200 + 5 = -195 when the width changes,
  // while height 30 spreads evenly from -15.
  auto bar = MakeRect("Bar", parent.get(), {{0, .5f}, {0, .5f}, {0, .5f}, {5, 0}, {200, 10}});
  TransformEx::SetWidth(*bar, 100);
  TransformEx::SetHeight(*bar, 30);
  EXPECT_EQ(bar->anchorMin(), Vector2(0, .5f));  // anchors kept
  EXPECT_TRUE(Near(bar->screenRect(), {-195, -15, 100, 30})) << Str(bar->screenRect());
  TransformEx::SetAnchoredPosition(*bar, {15, 0});
  EXPECT_EQ(TransformEx::GetAnchoredPosition(*bar), Vector2(15, 0));
}

}  // namespace
}  // namespace ss::test

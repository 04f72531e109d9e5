/*
 * Builds interface trees from a JSON template and from live elements, then checks where their
 * rectangles land on the screen. The first test parses a template, instantiates it and taps its
 * button, so layout, component references and pointer input are checked as one chain. The second
 * clones live elements under parents of equal and of different size. No frame is run before the
 * rectangles are read, so the layout has to be right straight after Instantiate.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Button.h"

namespace ss::test {
namespace {

// Interface templates as the game writes them: rectangles by anchors, references by path.
constexpr const char* kPopup = R"({
  "name": "Popup",
  "rect": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeDelta": {"x": 0, "y": 0}},
  "components": [{"type": "Canvas", "sortingOrder": 3}],
  "children": [{
    "name": "Panel",
    "rect": {"anchorMin": {"x": 0.5, "y": 1}, "anchorMax": {"x": 0.5, "y": 1},
             "pivot": {"x": 0.5, "y": 1}, "sizeDelta": {"x": 600, "y": 400}},
    "components": [{"type": "Image"}],
    "children": [{
      "name": "Ok",
      "rect": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 0}, "pivot": {"x": 0.5, "y": 0},
               "anchoredPosition": {"x": 0, "y": 20}, "sizeDelta": {"x": -40, "y": 100}},
      "components": [{"type": "Image"}, {"type": "Button", "targetGraphic": "@Panel/Ok:Image"}]
    }]
  }]
})";

class UiPrefabTest : public UiTest {};

TEST_F(UiPrefabTest, ATemplateIsLaidOutByItsAnchorsAsSoonAsItIsMade) {
  auto prefab = Prefab::Parse("Menus/Popup", kPopup);
  ASSERT_TRUE(prefab);
  auto popup = Instantiate(*prefab);
  ASSERT_TRUE(popup);
  // Paths start below the popup's root, so "Popup" itself is not part of them.
  auto* panel = dynamic_cast<RectTransform*>(popup->transform().Find("Panel"));
  auto* ok = dynamic_cast<RectTransform*>(popup->transform().Find("Panel/Ok"));
  ASSERT_TRUE(panel && ok);
  // Hanging from the top centre of the 1080x1920 screen.
  EXPECT_TRUE(Near(panel->screenRect(), {240, 1520, 600, 400})) << Str(panel->screenRect());
  // The button stretches between the panel's sides: 600 wide less 40 is 560. Its bottom pivot sits
  // 20 above the panel's lower edge, at 1520 + 20 = 1540.
  EXPECT_TRUE(Near(ok->screenRect(), {260, 1540, 560, 100})) << Str(ok->screenRect());

  auto button = ok->gameObject().GetComponent<Button>();
  ASSERT_TRUE(button);
  // The path reference in the template has to resolve to the Image inside this instance.
  EXPECT_EQ(button->targetGraphic.get(), ok->gameObject().GetComponent<Graphic>().get());
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The centre of the button: 260 + 280 across and 1540 + 50 up.
  Tap({540, 1590});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPrefabTest, ACopyOfALiveElementKeepsItsLayout) {
  auto canvas = MakeCanvas("Canvas");
  auto panel = MakeRect("Panel", &canvas->transform(), At({540, 960}, {600, 800}));
  auto title = MakeRect("Title", panel.get(), {{.5f, 1}, {.5f, 1}, {.5f, .5f}, {0, 0}, {200, 50}});
  auto copy = Instantiate(Ref<GameObject>(panel->gameObject()), &canvas->transform());
  ASSERT_TRUE(copy);
  auto* copiedTitle = dynamic_cast<RectTransform*>(copy->transform().Find("Title"));
  ASSERT_TRUE(copiedTitle);
  EXPECT_EQ(copiedTitle->anchoredPosition(), Vector2(0, 0));
  EXPECT_TRUE(Near(copiedTitle->screenRect(), title->screenRect()))
      << Str(copiedTitle->screenRect());

  // Under a parent of another size the anchors place it again.
  auto wide = MakeRect("Wide", &canvas->transform(), At({540, 960}, {1000, 1000}));
  // The title is centred on its parent's top edge. That edge is at 960 + 500 = 1460 here, so the
  // lower side is at 1460 - 25 = 1435; under the first panel the edge was at 1360.
  auto second = Instantiate(Ref<GameObject>(title->gameObject()), wide.get());
  auto& rt = dynamic_cast<RectTransform&>(second->transform());
  EXPECT_TRUE(Near(rt.screenRect(), {440, 1435, 200, 50})) << Str(rt.screenRect());
}

}  // namespace
}  // namespace ss::test

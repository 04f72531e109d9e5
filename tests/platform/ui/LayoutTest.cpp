/*
 * Builds small layout groups with known sizes and compares the rectangles they give their children
 * with values worked out by hand. Most tests force a rebuild at once; the one on changing children
 * runs frames instead, to see that groups notice changes by themselves. Screen rectangles are x,
 * y, width and height with y growing upwards, so a vertical group fills from its highest y down.
 * Settings a test does not touch keep their defaults, and the expected numbers depend on those
 * too.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"

namespace ss::test {
namespace {

class UiLayoutTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    canvas = MakeCanvas("Canvas");
  }
  // A group whose lower-left corner sits at `corner` of the canvas.
  template <class G>
  Ref<G> Group(Vector2 corner, Vector2 size) {
    auto rt = MakeRect("Group", &canvas->transform(), {{0, 0}, {0, 0}, {0, 0}, corner, size});
    return rt->gameObject().AddComponent<G>();
  }
  Ref<RectTransform> Child(LayoutGroup& g, const std::string& name, Vector2 size) {
    return MakeRect(name, &g.transform(), {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, size});
  }
  // A negative value means not given: C passes -1 for its minimum and flexible width and is laid
  // out as if both were zero.
  Ref<LayoutElement> Element(RectTransform& rt, float minW, float prefW, float flexW) {
    auto e = rt.gameObject().AddComponent<LayoutElement>();
    e->minWidth = minW;
    e->preferredWidth = prefW;
    e->flexibleWidth = flexW;
    return e;
  }
  Ref<Canvas> canvas;
};

TEST_F(UiLayoutTest, VerticalGroupStacksChildrenFromTheTopInsideThePadding) {
  auto g = Group<VerticalLayoutGroup>({100, 100}, {300, 500});
  g->padding = {10, 20, 30, 40};
  g->spacing = 5;
  g->childControlHeight = false;
  g->childForceExpandHeight = false;
  auto first = Child(*g, "First", {60, 50});
  auto hidden = Child(*g, "Hidden", {60, 70});
  hidden->gameObject().SetActive(false);
  auto second = Child(*g, "Second", {60, 80});
  auto loose = Child(*g, "Loose", {10, 10});
  loose->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
  Rect looseBefore = loose->screenRect();

  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // Padding reads left, right, top, bottom. The width is 300 - 10 - 20 = 270, and the top edge is
  // 600 - 30 = 570, so First starts at 570 - 50 = 520. Second follows at 520 - 5 - 80 = 435: the
  // hidden child takes neither height nor spacing.
  EXPECT_TRUE(Near(first->screenRect(), {110, 520, 270, 50})) << Str(first->screenRect());
  EXPECT_TRUE(Near(second->screenRect(), {110, 435, 270, 80})) << Str(second->screenRect());
  EXPECT_TRUE(Near(loose->screenRect(), looseBefore)) << Str(loose->screenRect());
}

TEST_F(UiLayoutTest, ChildrenThatDoNotFillTheRowArePlacedByTheAlignment) {
  auto g = Group<HorizontalLayoutGroup>({0, 0}, {600, 200});
  g->spacing = 10;
  g->childAlignment = TextAnchor::MiddleCenter;
  g->childControlWidth = g->childControlHeight = false;
  g->childForceExpandWidth = g->childForceExpandHeight = false;
  auto a = Child(*g, "A", {100, 40});
  auto b = Child(*g, "B", {150, 60});
  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // The row needs 100 + 10 + 150 = 260, so it starts at (600 - 260) / 2 = 170. Each child is
  // centred in height on its own: (200 - 40) / 2 = 80 and (200 - 60) / 2 = 70.
  EXPECT_TRUE(Near(a->screenRect(), {170, 80, 100, 40})) << Str(a->screenRect());
  EXPECT_TRUE(Near(b->screenRect(), {280, 70, 150, 60})) << Str(b->screenRect());

  g->childAlignment = TextAnchor::LowerRight;
  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  EXPECT_TRUE(Near(b->screenRect(), {450, 0, 150, 60})) << Str(b->screenRect());
}

TEST_F(UiLayoutTest, ControlledSizesShareOutSpaceByFlexibilityAndShrinkTowardsTheMinimum) {
  auto g = Group<HorizontalLayoutGroup>({0, 0}, {500, 100});
  g->childForceExpandWidth = false;
  auto a = Child(*g, "A", {10, 10});
  auto b = Child(*g, "B", {10, 10});
  auto c = Child(*g, "C", {10, 10});
  Element(*a, 50, 100, 1);
  Element(*b, 50, 100, 3);
  Element(*c, -1, 50, -1);

  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // The preferred widths add up to 250 and leave 250 over. Shared 1 to 3, that gives A 62.5 and B
  // 187.5 on top of their 100, while C gets nothing extra.
  EXPECT_NEAR(a->rect().width, 162.5f, 0.01f);
  EXPECT_NEAR(b->rect().width, 287.5f, 0.01f);
  EXPECT_NEAR(c->rect().width, 50, 0.01f);
  EXPECT_NEAR(c->screenRect().x, 450, 0.01f);
  EXPECT_NEAR(a->rect().height, 100, 0.01f);  // heights expand to the row

  g->rectTransform().SetSizeDelta({200, 100});  // less than preferred, more than minimum
  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // The minimums take 100 of the 200. The other 100 has to cover 150 of wishes above the minimum,
  // so each child gets two thirds of its own: 83.3, 83.3 and 33.3.
  EXPECT_NEAR(a->rect().width, 50 + 50 * 2.0f / 3, 0.01f);
  EXPECT_NEAR(c->rect().width, 50 * 2.0f / 3, 0.01f);
  EXPECT_NEAR(c->screenRect().xMax(), 200, 0.01f);
}

TEST_F(UiLayoutTest, AWrappedTextGetsTheHeightItNeedsAtTheWidthItWasGiven) {
  auto g = Group<VerticalLayoutGroup>({0, 0}, {300, 1000});
  g->childForceExpandHeight = false;
  auto label = Child(*g, "Label", {1000, 10});
  auto text = label->gameObject().AddComponent<Text>();
  text->fontSize = 30;
  text->text = "a sentence long enough to need several lines at this width";
  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  EXPECT_NEAR(label->rect().width, 300, 0.01f);
  EXPECT_GT(text->lines().size(), 2u);
  // Holds only if widths are settled before heights are asked for, since the wrapping depends on
  // the width.
  EXPECT_NEAR(label->rect().height, text->preferredHeight(), 0.01f);
  EXPECT_NEAR(label->screenRect().yMax(), 1000, 0.01f);
}

TEST_F(UiLayoutTest, GroupsLayThemselvesOutAgainWhenTheirChildrenChange) {
  auto g = Group<VerticalLayoutGroup>({0, 0}, {300, 600});
  g->childControlHeight = g->childForceExpandHeight = false;
  auto a = Child(*g, "A", {10, 100});
  auto b = Child(*g, "B", {10, 100});
  b->gameObject().SetActive(false);
  auto c = Child(*g, "C", {10, 100});
  // No forced rebuild here: the frame itself must lay out the group.
  RunFrames(1);
  EXPECT_NEAR(c->screenRect().yMax(), 500, 0.01f);
  b->gameObject().SetActive(true);
  RunFrames(1);
  EXPECT_NEAR(b->screenRect().yMax(), 500, 0.01f);
  EXPECT_NEAR(c->screenRect().yMax(), 400, 0.01f);

  // Without a change the group leaves its children where code or an animation put them.
  a->SetAnchoredPosition(a->anchoredPosition() + Vector2(30, 0));
  RunFrames(2);
  // The group had put A at x 0, so 30 is the shift alone, still there after two frames.
  EXPECT_NEAR(a->screenRect().x, 30, 0.01f);
}

TEST_F(UiLayoutTest, AFitterSizesContentToItsGroup) {
  auto g = Group<VerticalLayoutGroup>({0, 0}, {300, 10});
  g->padding = {0, 0, 10, 20};
  g->spacing = 4;
  g->childControlHeight = g->childForceExpandHeight = false;
  auto fitter = g->gameObject().AddComponent<ContentSizeFitter>();
  // Only the height is fitted; the width keeps its 300.
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Child(*g, "A", {10, 100});
  Child(*g, "B", {10, 50});
  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // Top padding, A, spacing, B and bottom padding make 184, up from the 10 the group started with.
  EXPECT_NEAR(g->rectTransform().rect().height, 10 + 100 + 4 + 50 + 20, 0.01f);
  EXPECT_NEAR(g->rectTransform().rect().width, 300, 0.01f);
}

}  // namespace
}  // namespace ss::test

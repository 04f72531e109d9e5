/*
 * Checks how anchors, pivot, size and anchored position turn into a rectangle in the world, and
 * how that rectangle reacts when a parent is resized, moved or exchanged. Most tests hang children
 * under a root centred on the origin, so expected values can be worked out from the edges
 * -200..200 and -100..100. The canvas tests add a scale between layout units and screen pixels and
 * convert points back from the screen. Children are built before their parents change, so a stale
 * cached layout would show up as a wrong rectangle.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace ss::test {
namespace {

class RectTransformTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // A 400x200 root rectangle centred on the world origin: world = its local space.
  Ref<RectTransform> Parent() { return MakeRect("Parent", nullptr, At({0, 0}, {400, 200})); }
};

// The size is the anchor span plus the size delta, and the pivot point is the anchor point plus
// the position. For the upper-right case that point is (200 - 10, 100 - 20) = (190, 80); with the
// pivot in the upper-right corner, the rectangle starts at (90, 30).
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
  struct Case {
    const char* what;
    Placement p;
    Rect world;
  };
  const Case cases[] = {
      {"centre anchor",
       {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}},
       {-40, -5, 100, 50}},
      {"lower-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {-190, -80, 100, 50}},
      {"upper-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, {90, 30, 100, 50}},
      {"stretched, inset", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}}, {-190, -80, 380, 160}},
      {"top bar", {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 30}}, {-200, 70, 400, 30}},
      {"stretched, lower-left pivot, moved",
       {{0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}},
       {-195, -95, 400, 200}},
  };
  auto parent = Parent();
  for (const Case& c : cases) {
    auto child = MakeRect(c.what, parent.get(), c.p);
    EXPECT_TRUE(Near(child->screenRect(), c.world))
        << c.what << ": " << Str(child->screenRect()) << " instead of " << Str(c.world);
    EXPECT_FLOAT_EQ(child->rect().width, c.world.width) << c.what;
    // The local rectangle is measured from the pivot, so its left edge is minus the pivot's share
    // of the width: -190 for a width of 380 and a pivot of 0.5.
    EXPECT_FLOAT_EQ(child->rect().x, -c.p.pivot.x * c.world.width) << c.what;
  }
}

// With full-stretch anchors the offsets are plain insets from the parent's corners. Both are
// derived from the stored size and position, so setting one has to rewrite those two without
// disturbing the other offset.
TEST_F(RectTransformTest, OffsetsAreTheCornersDistancesFromTheirAnchors) {
  auto parent = Parent();
  auto child = MakeRect("Child", parent.get(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  child->SetOffsetMin({10, 20});
  child->SetOffsetMax({-30, -40});
  EXPECT_TRUE(Near(child->screenRect(), {-190, -80, 360, 140})) << Str(child->screenRect());
  EXPECT_EQ(child->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(child->offsetMax(), Vector2(-30, -40));
  // The size delta is the maximum offset less the minimum: -30 - 10 = -40 and -40 - 20 = -60.
  EXPECT_EQ(child->sizeDelta(), Vector2(-40, -60));
  // The position is the minimum offset plus the pivot's share of the size delta: 10 - 20 = -10 and
  // 20 - 30 = -10.
  EXPECT_EQ(child->anchoredPosition(), Vector2(-10, -10));

  // Moving one corner leaves the other where it was.
  child->SetOffsetMin({0, 0});
  EXPECT_TRUE(Near(child->screenRect(), {-200, -100, 370, 160})) << Str(child->screenRect());
  EXPECT_EQ(child->offsetMax(), Vector2(-30, -40));
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParentsSize) {
  auto parent = Parent();
  auto panel = MakeRect("Panel", parent.get(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}});
  auto fill = MakeRect("Fill", panel.get(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  auto badge = MakeRect("Badge", panel.get(), {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}});

  // The resize has to reach the grandchildren through the panel, which becomes 580x280 with its
  // upper-right corner at (290, 140). The badge's corner is 5 inside that, at (285, 135), and its
  // lower-left is 30 less on both axes.
  parent->SetSizeDelta({600, 300});
  EXPECT_TRUE(Near(fill->screenRect(), {-290, -140, 580, 280})) << Str(fill->screenRect());
  // The corner badge keeps its distance from the panel's upper-right corner.
  EXPECT_TRUE(Near(badge->screenRect(), {255, 105, 30, 30})) << Str(badge->screenRect());
  EXPECT_EQ(badge->anchoredPosition(), Vector2(-5, -5));
}

TEST_F(RectTransformTest, ADeepChainOfStretchedRectanglesFollowsTheRootsSize) {
  auto parent = Parent();
  std::vector<Ref<RectTransform>> chain{parent};
  for (int i = 0; i < 6; ++i)
    chain.push_back(MakeRect("Level" + std::to_string(i), chain.back().get(),
                             {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {-20, -10}}));
  // Each level is 20 narrower and 10 lower than its parent, its lower-left corner in place.
  EXPECT_TRUE(Near(chain.back()->screenRect(), {-200, -100, 280, 140}))
      << Str(chain.back()->screenRect());
  // Six levels take off 6 * 20 = 120 in width and 6 * 10 = 60 in height, so 800x400 leaves
  // 680x340.
  parent->SetSizeDelta({800, 400});
  EXPECT_TRUE(Near(chain.back()->screenRect(), {-400, -200, 680, 340}))
      << Str(chain.back()->screenRect());
  // Index 0 is the root, so index 3 is the third level: 800 - 3 * 20 = 740.
  EXPECT_FLOAT_EQ(chain[3]->rect().width, 740);
}

// A rectangle under a plain transform has no parent rectangle, but the rectangle above the
// plain transform still places it in the world.
TEST_F(RectTransformTest, ARectangleUnderAPlainTransformMovesWithTheRectangleAbove) {
  auto parent = Parent();
  auto panel = MakeRect("Panel", parent.get(), {{1, 1}, {1, 1}, {.5f, .5f}, {0, 0}, {50, 50}});
  auto holder = GameObject::Create("Holder");
  // The holder keeps its plain Transform, which breaks the chain of rectangles while still passing
  // on position.
  holder->transform().SetParent(panel.get(), false);
  holder->transform().SetLocalPosition({5, 0, 0});
  auto item = MakeRect("Item", &holder->transform(), At({0, 0}, {10, 10}));
  // With an empty parent rectangle the anchors add nothing, so the item's size is its size delta
  // and its position is relative to the holder.
  EXPECT_EQ(item->parentRect().width, 0.0f);
  // The panel's centre is on the parent's corner (200, 100), the holder is 5 further right, and
  // the item is centred there: 205 - 5 = 200 and 100 - 5 = 95.
  EXPECT_TRUE(Near(item->screenRect(), {200, 95, 10, 10})) << Str(item->screenRect());
  panel->SetAnchoredPosition({-100, -50});
  EXPECT_TRUE(Near(item->screenRect(), {100, 45, 10, 10})) << Str(item->screenRect());
  parent->SetSizeDelta({600, 200});  // the panel keeps to the upper-right corner
  // The corner moves from x = 200 to x = 300, which carries the panel to (200, 50) and the item
  // along with it.
  EXPECT_TRUE(Near(item->screenRect(), {200, 45, 10, 10})) << Str(item->screenRect());
}

TEST_F(RectTransformTest, ChangingThePivotMovesTheRectangleAroundTheSamePoint) {
  auto parent = Parent();
  auto child =
      MakeRect("Child", parent.get(), {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}});
  child->SetPivot({0, 1});
  // The anchored pivot point stays at the parent's centre; the rectangle hangs from it.
  EXPECT_TRUE(Near(child->screenRect(), {0, -50, 100, 50})) << Str(child->screenRect());
  EXPECT_EQ(child->rect(), (Rect{0, -50, 100, 50}));
}

TEST_F(RectTransformTest, CanvasScalesFromTheReferenceResolution) {
  struct Case {
    int width, height;
    float match;
    float scale;
  };
  // The scale blends the width ratio and the height ratio geometrically by the match value. For
  // 2160x1920 the ratios to 1080x1920 are 2 and 1, so halfway gives the square root of 2, where a
  // plain average would give 1.5.
  for (Case c : {Case{1080, 1920, 0, 1}, Case{540, 960, 0, 0.5f}, Case{1080, 1080, 1, 0.5625f},
                 Case{2160, 1920, 0.5f, std::sqrt(2.0f)}}) {
    RuntimeOptions o = DefaultOptions();
    o.screenWidth = c.width;
    o.screenHeight = c.height;
    Start(o);
    auto go = GameObject::Create("Canvas");
    // The object stays inactive while the match value is set, so the canvas already has it when it
    // is activated.
    go->SetActive(false);
    auto canvas = go->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = c.match;
    go->SetActive(true);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
    // The canvas measures itself in its own units: 1080x1080 at 0.5625 is 1920x1920. Its screen
    // rectangle below still covers the exact pixels.
    Rect r = canvas->rectTransform().rect();
    EXPECT_NEAR(r.width, c.width / c.scale, 0.01f);
    EXPECT_NEAR(r.height, c.height / c.scale, 0.01f);
    EXPECT_TRUE(Near(canvas->rectTransform().screenRect(),
                     {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
  }
  auto odd = MakeCanvas("Odd");
  // A reference width of zero can't be divided by, so the scale falls back to 1 and a warning
  // names the canvas.
  odd->referenceResolution = {0, 1920};
  EXPECT_FLOAT_EQ(odd->scaleFactor(), 1);
  EXPECT_TRUE(log_.Contains("reference resolution is not positive: Odd", LogLevel::Warning));
}

TEST_F(RectTransformTest, ChildOfAScaledCanvasCoversScaledScreenPixels) {
  RuntimeOptions o = DefaultOptions();
  o.screenWidth = 540;
  o.screenHeight = 960;
  Start(o);
  auto canvas = MakeCanvas("Canvas");
  auto corner =
      MakeRect("Corner", &canvas->transform(), {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 100}});
  // In canvas units the corner spans (840..1040, 1780..1880); the screen is half that.
  EXPECT_TRUE(Near(corner->screenRect(), {420, 890, 100, 50})) << Str(corner->screenRect());

  Vector2 local;
  // The 50 and 25 pixels from the upper-right corner count double in local units because the scale
  // is 0.5.
  ASSERT_TRUE(corner->ScreenPointToLocalPoint({470, 915}, local));
  EXPECT_NEAR(local.x, -100, 0.01f);  // the centre, measured from the upper-right pivot
  EXPECT_NEAR(local.y, -50, 0.01f);
  EXPECT_TRUE(corner->ContainsScreenPoint({421, 891}));
  EXPECT_FALSE(corner->ContainsScreenPoint({419, 891}));
}

TEST_F(RectTransformTest, ScreenPointsLandInTurnedRectanglesLocalSpace) {
  auto canvas = MakeCanvas("Canvas");
  auto turned = MakeRect("Turned", &canvas->transform(), At({540, 960}, {200, 100}));
  turned->SetLocalEulerAngles({0, 0, 90});
  Vector2 local;
  // After a quarter turn the local x axis points up the screen, so 80 pixels above the centre is x
  // = 80 in local space.
  ASSERT_TRUE(turned->ScreenPointToLocalPoint({540, 1040}, local));
  EXPECT_NEAR(local.x, 80, 0.01f);
  EXPECT_NEAR(local.y, 0, 0.01f);
  EXPECT_TRUE(turned->ContainsScreenPoint({540, 1050}));  // 90 up is inside the long side now
  EXPECT_FALSE(turned->ContainsScreenPoint({620, 960}));  // 80 right is beyond the short side

  turned->SetLocalEulerAngles({90, 0, 0});  // edge-on to the screen
  // Edge-on, the rectangle's plane runs along the line of sight, so no single local point matches
  // the screen point and the conversion has to report failure.
  EXPECT_FALSE(turned->ScreenPointToLocalPoint({540, 960}, local));
  EXPECT_FALSE(turned->ContainsScreenPoint({540, 960}));
}

TEST_F(RectTransformTest, MovesThroughTheBaseTransformBecomeTheAnchoredPosition) {
  auto parent = Parent();
  auto child = MakeRect("Child", parent.get(), {{1, 1}, {1, 1}, {.5f, .5f}, {-50, -50}, {20, 20}});
  child->SetLocalPosition({100, 0, 7});
  // The anchor is the parent's upper-right corner, (200, 100) in its local space, so a local
  // position of (100, 0) is (-100, -100) from it.
  EXPECT_EQ(child->anchoredPosition(), Vector2(-100, -100));
  // A later resize of the parent keeps the element's place relative to its anchor.
  parent->SetSizeDelta({600, 400});
  EXPECT_EQ(child->anchoredPosition(), Vector2(-100, -100));
  // The corner is now at (300, 200), which moves the local position to (200, 100). The depth of 7
  // is not part of the layout and has to survive.
  EXPECT_EQ(child->localPosition(), Vector3(200, 100, 7));
  child->SetPosition({0, 0, 0});
  EXPECT_EQ(child->anchoredPosition(), Vector2(-300, -200));
}

TEST_F(RectTransformTest, ReparentingKeepsEitherTheLayoutOrTheWorldPlace) {
  auto a = MakeRect("A", nullptr, At({0, 0}, {400, 200}));
  auto b = MakeRect("B", nullptr, At({1000, 0}, {100, 100}));
  auto keepLayout = MakeRect("KeepLayout", a.get(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}});
  auto keepWorld = MakeRect("KeepWorld", a.get(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}});

  keepLayout->SetParent(b.get(), false);
  EXPECT_EQ(keepLayout->anchoredPosition(), Vector2(10, 10));
  // The lower-left corner of b is (1000 - 50, 0 - 50) = (950, -50), and the kept position adds 10
  // to both.
  EXPECT_TRUE(Near(keepLayout->screenRect(), {960, -40, 20, 20})) << Str(keepLayout->screenRect());

  keepWorld->SetParent(b.get(), true);
  EXPECT_TRUE(Near(keepWorld->screenRect(), {-190, -90, 20, 20})) << Str(keepWorld->screenRect());
  // The unchanged world corner (-190, -90) is measured from b's corner (950, -50), which gives
  // -190 - 950 = -1140 and -90 + 50 = -40.
  EXPECT_EQ(keepWorld->anchoredPosition(), Vector2(-1140, -40));
}

TEST_F(RectTransformTest, CopyFromTakesTheRectangleValues) {
  auto parent = Parent();
  auto source = MakeRect("Source", parent.get(), {{0, 1}, {1, 1}, {.5f, 1}, {3, -4}, {-10, 30}});
  auto copy = MakeRect("Copy", parent.get());
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->anchorMin(), source->anchorMin());
  EXPECT_EQ(copy->anchorMax(), source->anchorMax());
  EXPECT_EQ(copy->pivot(), source->pivot());
  EXPECT_EQ(copy->sizeDelta(), source->sizeDelta());
  EXPECT_TRUE(Near(copy->screenRect(), source->screenRect())) << Str(copy->screenRect());
}

TEST_F(RectTransformTest, ReplacingAPlainTransformKeepsPlaceAndChildren) {
  auto parent = Parent();
  auto go = GameObject::Create("Element");
  go->transform().SetParent(parent.get(), false);
  go->transform().SetLocalPosition({30, 40, 0});
  auto child = GameObject::Create("Child");
  child->transform().SetParent(&go->transform(), false);

  auto rt = go->ReplaceTransform<RectTransform>();
  // The new rectangle is anchored at its parent's centre, which is also the parent's pivot, so the
  // anchored position equals the old local one.
  EXPECT_EQ(rt->anchoredPosition(), Vector2(30, 40));
  EXPECT_EQ(rt->parent(), parent.get());
  ASSERT_EQ(rt->childCount(), 1);
  EXPECT_EQ(&rt->GetChild(0)->gameObject(), child.get());
}

}  // namespace
}  // namespace ss::test

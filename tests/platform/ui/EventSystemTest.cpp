/*
 * Checks which object receives a pointer event, and in what order, by tapping and dragging over
 * overlapping images. Target puts a recorder on an image that writes "name.event" into the shared
 * journal, and Take hands the journal over and empties it. Each expectation therefore covers just
 * the input since the previous Take, and skipping one would leak events into the next. The cases
 * cover drawing order, masks, canvas groups, bubbling, drags, throwing handlers and a canvas seen
 * through a camera.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"

namespace ss::test {
namespace {

using Events = std::vector<std::string>;

// Handles the click alone, so presses and releases on its object reach the other components
// undisturbed.
class ThrowsOnClick : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { throw std::runtime_error("handler broke"); }
};

class UiEventSystemTest : public UiTest {
 protected:
  Ref<Image> Target(const std::string& name, Transform* parent, Placement p) {
    auto image = MakeImage(name, parent, p);
    image->gameObject().AddComponent<UiRecorder>(&journal, name);
    return image;
  }
  // Taking and clearing in one step keeps events of an earlier tap out of the next comparison.
  Events Take() { return std::exchange(journal, {}); }
};

TEST_F(UiEventSystemTest, TheLaterSiblingDrawsOnTopAndTakesTheClick) {
  auto canvas = MakeCanvas("Canvas");
  auto back = Target("Back", &canvas->transform(), At({500, 500}, {200, 200}));
  // In x, Back covers 400 to 600 and Front 450 to 650, so 560 lies on both and 420 on Back alone.
  auto front = Target("Front", &canvas->transform(), At({550, 500}, {200, 200}));

  Tap({560, 500});  // both cover it
  EXPECT_EQ(Take(), (Events{"Front.down", "Front.up", "Front.click"}));
  Tap({420, 500});  // only the back one
  EXPECT_EQ(Take(), (Events{"Back.down", "Back.up", "Back.click"}));

  // Only the sibling order changes here, so the same tap at 560 now has to go to Back.
  front->transform().SetAsFirstSibling();
  Tap({560, 500});
  EXPECT_EQ(Take(), (Events{"Back.down", "Back.up", "Back.click"}));
}

TEST_F(UiEventSystemTest, ACanvasWithAHigherSortingOrderIsOnTopWhereverItSits) {
  auto high = MakeCanvas("High", 5);
  auto low = MakeCanvas("Low", 0);
  Target("OnHigh", &high->transform(), At({500, 500}, {200, 200}));
  Target("OnLow", &low->transform(), At({500, 500}, {200, 200}));
  Tap({500, 500});
  EXPECT_EQ(Take(), (Events{"OnHigh.down", "OnHigh.up", "OnHigh.click"}));

  // Low was created after High, so with equal orders it is the later one in the hierarchy and
  // comes out on top.
  high->sortingOrder = 0;  // equal orders: the later canvas draws last
  Tap({500, 500});
  EXPECT_EQ(Take(), (Events{"OnLow.down", "OnLow.up", "OnLow.click"}));
}

TEST_F(UiEventSystemTest, ANestedCanvasDrawsWithItsParentUnlessItOverridesSorting) {
  auto root = MakeCanvas("Root");
  // Anchors from 0 to 1 with no extra size stretch the rectangle over the whole canvas, so
  // positions inside it read like canvas positions.
  auto nestedRect =
      MakeRect("Nested", &root->transform(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  auto nested = nestedRect->gameObject().AddComponent<Canvas>();
  // Without overrideSorting this order has no effect, and the later sibling still covers the
  // nested canvas.
  nested->sortingOrder = 10;
  Target("InNested", nestedRect.get(), At({500, 500}, {200, 200}));
  Target("Later", &root->transform(), At({500, 500}, {200, 200}));
  Tap({500, 500});
  EXPECT_EQ(Take(), (Events{"Later.down", "Later.up", "Later.click"}));

  nested->overrideSorting = true;
  Tap({500, 500});
  EXPECT_EQ(Take(), (Events{"InNested.down", "InNested.up", "InNested.click"}));
}

TEST_F(UiEventSystemTest, WhatDoesNotCatchRaycastsLetsThePressThrough) {
  enum class Cover {
    RaycastTargetOff,
    Inactive,
    DisabledGraphic,
    NonBlockingGroup,
    BlockingAtAlphaZero
  };
  struct Case {
    const char* what;
    Cover cover;
    const char* winner;
  };
  const Case cases[] = {
      {"raycast target off", Cover::RaycastTargetOff, "Beneath"},
      {"inactive object", Cover::Inactive, "Beneath"},
      {"disabled graphic", Cover::DisabledGraphic, "Beneath"},
      {"group that does not block raycasts", Cover::NonBlockingGroup, "Beneath"},
      {"group at alpha 0 still blocks", Cover::BlockingAtAlphaZero, "Cover"},
  };
  for (const Case& c : cases) {
    auto canvas = MakeCanvas("Canvas");
    Target("Beneath", &canvas->transform(), At({500, 500}, {200, 200}));
    // The panel has no graphic of its own and so cannot catch the tap. The group goes on it rather
    // than on the cover, which checks that group settings reach the graphics below.
    auto panel =
        MakeRect("Panel", &canvas->transform(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
    auto cover = Target("Cover", panel.get(), At({500, 500}, {200, 200}));
    switch (c.cover) {
      case Cover::RaycastTargetOff:
        cover->raycastTarget = false;
        break;
      case Cover::Inactive:
        cover->gameObject().SetActive(false);
        break;
      case Cover::DisabledGraphic:
        cover->SetEnabled(false);
        break;
      case Cover::NonBlockingGroup:
        panel->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
        break;
      // Being invisible does not let a press through; only blocksRaycasts decides that for a
      // group.
      case Cover::BlockingAtAlphaZero:
        panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0;
        break;
    }
    Tap({500, 500});
    Events got = Take();
    ASSERT_FALSE(got.empty()) << c.what;
    // The last entry is the click, so it alone tells who won the press.
    EXPECT_EQ(got.back(), std::string(c.winner) + ".click") << c.what;
    // The whole canvas goes before the next case, or its images would still lie under the same
    // point.
    Destroy(Ref<GameObject>(canvas->gameObject()));
    RunFrames(1);
  }
}

TEST_F(UiEventSystemTest, MasksClipRaycastsToTheirRectangle) {
  auto canvas = MakeCanvas("Canvas");
  auto viewport = MakeImage("Viewport", &canvas->transform(), At({500, 500}, {200, 200}));
  // The viewport must not catch the tap itself. Masking still works with its raycast target off.
  viewport->raycastTarget = false;
  viewport->gameObject().AddComponent<Mask>();
  // Anchored to the middle of the viewport's top edge at y 600, the row covers y 550 to 650. The
  // viewport ends at 600, so 580 hits and 630 is clipped.
  Target("Row", &viewport->transform(),
         {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {200, 100}});  // half out over the top
  Tap({500, 580});
  EXPECT_EQ(Take(), (Events{"Row.down", "Row.up", "Row.click"}));
  Tap({500, 630});  // on the row, outside the viewport
  EXPECT_EQ(Take(), Events{});
}

TEST_F(UiEventSystemTest, AClickNeedsDownAndUpOnTheSameObject) {
  auto canvas = MakeCanvas("Canvas");
  Target("A", &canvas->transform(), At({300, 500}, {200, 200}));
  Target("B", &canvas->transform(), At({700, 500}, {200, 200}));
  Press({300, 500});
  MoveTo({700, 500});
  Release({700, 500});
  // The release goes to the object that took the press, not to the one now under the pointer, and
  // neither is clicked.
  EXPECT_EQ(Take(), (Events{"A.down", "A.up"}));

  Press({300, 500});
  // A move of about 54 pixels is far past the drag threshold, but nothing here handles drags, so
  // the click survives.
  MoveTo({350, 520});
  Release({350, 520});
  EXPECT_EQ(Take(), (Events{"A.down", "A.up", "A.click"}));

  Press({300, 900});  // on nothing
  Release({300, 500});
  // A release without a press on an object sends nothing, not even an "up".
  EXPECT_EQ(Take(), Events{});
}

TEST_F(UiEventSystemTest, EventsBubbleToTheFirstAncestorThatHandlesThem) {
  auto canvas = MakeCanvas("Canvas");
  auto outer = Target("Outer", &canvas->transform(), At({500, 500}, {400, 400}));
  auto inner = Target("Inner", &outer->transform(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  // Outer starts at (300, 300) and Inner fills it, so the leaf covers 340 to 360 both ways and
  // lies under the tap at (350, 350).
  auto leaf = MakeImage("Leaf", &inner->transform(), At({50, 50}, {20, 20}));  // handles nothing
  (void)leaf;
  Tap({350, 350});  // on the leaf, near the inner's lower-left corner
  EXPECT_EQ(Take(), (Events{"Inner.down", "Inner.up", "Inner.click"}));

  inner->GetComponent<UiRecorder>()->SetEnabled(false);  // a disabled handler is skipped
  Tap({350, 350});
  EXPECT_EQ(Take(), (Events{"Outer.down", "Outer.up", "Outer.click"}));
}

TEST_F(UiEventSystemTest, DragsBeginPastTheThresholdAndEndAtTheRelease) {
  auto canvas = MakeCanvas("Canvas");
  auto area = Target("Area", &canvas->transform(), At({500, 500}, {600, 600}));
  auto drags = area->gameObject().AddComponent<UiDragRecorder>(&journal, "Area");

  Press({500, 500});
  MoveTo({505, 503});  // within the 10 pixel threshold
  EXPECT_EQ(Take(), (Events{"Area.down"}));
  // This one move gives both the begin and the first drag. The move to 560 gives the second, and
  // the release at 600 a third before the end.
  MoveTo({520, 500});
  MoveTo({560, 500});
  Release({600, 500});
  // Area handles both the press and the drag, so its click is kept. A drag handled by an ancestor
  // cancels it instead.
  EXPECT_EQ(Take(), (Events{"Area.begin", "Area.drag", "Area.drag", "Area.drag", "Area.up",
                            "Area.click", "Area.end"}));
  EXPECT_EQ(drags->lastDrag, Vector2(600, 500));
}

TEST_F(UiEventSystemTest, DraggingAnAncestorTakesThePressFromTheChild) {
  auto canvas = MakeCanvas("Canvas");
  auto list = MakeImage("List", &canvas->transform(), At({500, 500}, {600, 600}));
  list->gameObject().AddComponent<UiDragRecorder>(&journal, "List");
  // The list spans 200 to 800, so the row's centre falls on (500, 500) and it covers y 450 to 550.
  // The press lands on the row, and the list is only its ancestor.
  Target("Row", &list->transform(), At({300, 300}, {600, 100}));

  Press({500, 500});
  MoveTo({500, 540});
  Release({500, 560});
  // The row hears its press end as the drag begins, and is not clicked.
  EXPECT_EQ(Take(),
            (Events{"Row.down", "List.begin", "Row.up", "List.drag", "List.drag", "List.end"}));
}

TEST_F(UiEventSystemTest, AHandlerThatThrowsIsLoggedAndTheOthersStillHearTheEvent) {
  auto canvas = MakeCanvas("Canvas");
  auto image = MakeImage("A", &canvas->transform(), At({300, 500}, {200, 200}));
  // Added ahead of the recorder, so the recorder's click shows that an exception does not cut off
  // other components on the same object.
  image->gameObject().AddComponent<ThrowsOnClick>();
  image->gameObject().AddComponent<UiRecorder>(&journal, "A");
  Tap({300, 500});
  EXPECT_EQ(Take(), (Events{"A.down", "A.up", "A.click"}));
  EXPECT_TRUE(log_.Contains("handler broke", LogLevel::Error));
}

TEST_F(UiEventSystemTest, OnlyTheFirstEnabledEventSystemIsCurrent) {
  auto second = GameObject::Create("Second")->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), eventSystem);
  EXPECT_TRUE(log_.Contains("second event system", LogLevel::Warning));
  // Disabling the current system hands the role to the next enabled one, without creating anything
  // new.
  eventSystem->SetEnabled(false);
  EXPECT_EQ(EventSystem::current(), second);

  auto canvas = MakeCanvas("Canvas");
  Target("A", &canvas->transform(), At({300, 500}, {200, 200}));
  Tap({300, 500});
  EXPECT_EQ(Take(), (Events{"A.down", "A.up", "A.click"}));  // handled once, by the second
}

TEST_F(UiEventSystemTest, AWorldSpaceCanvasIsHitThroughItsCamera) {
  auto cameraObject = GameObject::Create("Camera");
  auto camera = cameraObject->AddComponent<Camera>();  // at the origin, looking along +z
  auto canvas = MakeCanvas("World");
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  canvas->worldCamera = camera;
  canvas->rectTransform().SetSizeDelta({4, 4});
  canvas->rectTransform().SetLocalPosition({0, 0, 10});
  // One unit right of the canvas centre, the sign covers world x 0.5 to 1.5 at z 10. It leaves the
  // centre free, which the tap at (540, 960) relies on.
  auto sign =
      Target("Sign", &canvas->transform(), {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {1, 0}, {1, 1}});

  Vector3 center = camera->WorldToScreenPoint(sign->transform().position());
  Rect onScreen = sign->rectTransform().screenRect();
  EXPECT_TRUE(onScreen.Contains({center.x, center.y})) << Str(onScreen);
  EXPECT_GT(onScreen.x, 540);  // right of the screen centre, like the sign
  Tap({center.x, center.y});
  EXPECT_EQ(Take(), (Events{"Sign.down", "Sign.up", "Sign.click"}));
  Tap({540, 960});  // the canvas centre: no graphic there
  EXPECT_EQ(Take(), Events{});
  auto hits = EventSystem::RaycastAll({center.x, center.y});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].camera, camera);
  // The hit point lies on the canvas plane, ten units in front of the camera.
  EXPECT_NEAR(hits[0].worldPosition.z, 10, 1e-3f);
}

TEST_F(UiEventSystemTest, RaycastAllListsEveryHitTopMostFirst) {
  auto canvas = MakeCanvas("Canvas");
  auto a = MakeImage("A", &canvas->transform(), At({500, 500}, {200, 200}));
  auto b = MakeImage("B", &canvas->transform(), At({500, 500}, {100, 100}));
  auto hits = EventSystem::RaycastAll({500, 500});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, Ref<GameObject>(b->gameObject()));
  EXPECT_EQ(hits[1].gameObject, Ref<GameObject>(a->gameObject()));
  // B is the later sibling and so is drawn last: a greater depth means nearer the top, and the
  // list runs from greatest to least.
  EXPECT_GT(hits[0].depth, hits[1].depth);
  EXPECT_EQ(EventSystem::RaycastAll({50, 50}).size(), 0u);
}

}  // namespace
}  // namespace ss::test

// The root canvases come from a list of live canvases rather than a walk over the scene: the
// list must follow activation, enabling, nesting and destruction as the walk did.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Scene.h"
#include "platform/ui/Mask.h"

namespace ss::test {
namespace {

class CanvasRegistryTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  static std::set<Canvas*> Listed() {
    auto roots = Canvas::RootCanvases();
    return {roots.begin(), roots.end()};
  }
  // What a walk over the whole scene finds.
  std::set<Canvas*> Walked() {
    std::set<Canvas*> out;
    for (auto& canvas : runtime().scene().FindObjectsOfType<Canvas>())
      if (canvas->enabled() && canvas->isRootCanvas()) out.insert(canvas.get());
    return out;
  }
  // The list and the walk agree, and the list holds exactly `expected`.
  void Expect(std::set<Canvas*> expected) {
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Listed(), Walked());
  }
};

TEST_F(CanvasRegistryTest, FollowsNestingEnablingAndActivation) {
  Ref<Canvas> outer = MakeCanvas("Outer");
  Ref<Canvas> nested = MakeCanvas("Nested");
  nested->transform().SetParent(&outer->transform(), false);
  Ref<Canvas> other = MakeCanvas("Other");
  Expect({outer.get(), other.get()});

  // A disabled canvas is no root, and the one below it becomes one.
  outer->SetEnabled(false);
  Expect({nested.get(), other.get()});
  outer->SetEnabled(true);
  Expect({outer.get(), other.get()});

  // An inactive object's canvas is left out until it is active again.
  other->gameObject().SetActive(false);
  Expect({outer.get()});
  other->gameObject().SetActive(true);
  Expect({outer.get(), other.get()});

  // A canvas made on an inactive object is listed once the object first becomes active.
  auto sleeper = GameObject::Create("Sleeper");
  sleeper->SetActive(false);
  Ref<Canvas> late = sleeper->AddComponent<Canvas>();
  Expect({outer.get(), other.get()});
  sleeper->SetActive(true);
  Expect({outer.get(), other.get(), late.get()});
}

TEST_F(CanvasRegistryTest, ForgetsDestroyedCanvases) {
  Ref<Canvas> kept = MakeCanvas("Kept");
  Ref<Canvas> dropped = MakeCanvas("Dropped");
  Ref<Canvas> alone = MakeCanvas("Alone");
  Ref<Canvas> parent = MakeCanvas("Parent");
  Ref<Canvas> child = MakeCanvas("Child");
  child->transform().SetParent(&parent->transform(), false);
  Expect({kept.get(), dropped.get(), alone.get(), parent.get()});

  // Destroyed at the end of the frame: listed as the walk finds them until then.
  Destroy(Ref<GameObject>(&dropped->gameObject()));
  Destroy(Ref<Component>(alone.get()));
  EXPECT_EQ(Listed(), Walked());
  RunFrames(1);
  EXPECT_FALSE(dropped);
  EXPECT_FALSE(alone);
  Expect({kept.get(), parent.get()});

  // The canvas above goes: the one below is a root now.
  runtime().scene().DestroyImmediate(parent->gameObject());
  EXPECT_FALSE(parent);
  Expect({kept.get()});
}

TEST_F(CanvasRegistryTest, CanvasesOfAnEndedRuntimeAreNotListed) {
  MakeCanvas("Old");
  ASSERT_EQ(Listed().size(), 1u);
  Start(DefaultOptions());
  EXPECT_TRUE(Listed().empty());
  Ref<Canvas> fresh = MakeCanvas("Fresh");
  Expect({fresh.get()});
}

TEST_F(CanvasRegistryTest, ForceUpdateCanvasesPlacesACanvasThatBecameActive) {
  auto go = GameObject::Create("Late");
  go->SetActive(false);
  Ref<Canvas> canvas = go->AddComponent<Canvas>();
  go->SetActive(true);
  canvas->rectTransform().SetSizeDelta({1, 1});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(canvas->rectTransform().sizeDelta(), Vector2(1080, 1920));
}

// A canvas whose tree stood still for some frames skips its sync; any change after that (a
// new screen size, a child's layout values, a move through the base transform, a new
// parent) is laid out as before.
TEST_F(CanvasRegistryTest, ACanvasLaysOutAgainAfterIdleFrames) {
  Ref<Canvas> canvas = MakeCanvas("Root");
  RectTransform& root = canvas->rectTransform();
  Placement corner;
  corner.anchorMin = corner.anchorMax = {1, 1};
  corner.position = {-10, -20};
  Ref<RectTransform> child = MakeRect("Child", &root, corner);
  Ref<RectTransform> panel = MakeRect("Panel", &root, At({200, 300}, {400, 600}));
  // Where the child's anchored values place it in its parent's rectangle.
  auto expected = [&]() {
    const auto* parent = static_cast<const RectTransform*>(child->parent());
    const Rect pr = parent->rect();
    return Vector2(pr.x + pr.width, pr.y + pr.height) + child->anchoredPosition();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"screen resized", [&] { runtime().SetScreenSize(1000, 1000); }},
      {"anchored position",
       [&] {
         child->SetAnchoredPosition({-50, -60});
       }},
      {"moved through the base transform",
       [&] {
         static_cast<Transform&>(*child).SetLocalPosition({12, 34, 0});
       }},
      {"new parent", [&] { child->SetParent(&*panel, false); }},
      {"parent resized",
       [&] {
         panel->SetSizeDelta({150, 250});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFrames(10);
    const Vector3 before = child->localPosition();
    c.change();
    RunFrames(1);
    EXPECT_EQ(root.sizeDelta(),
              Vector2(runtime().options().screenWidth, runtime().options().screenHeight) /
                  canvas->scaleFactor());
    const Vector2 want = expected();
    EXPECT_NEAR(child->localPosition().x, want.x, 1e-3f);
    EXPECT_NEAR(child->localPosition().y, want.y, 1e-3f);
    EXPECT_NE(child->localPosition(), before);
  }
}

// The draw list is gathered from the root canvases alone: canvases by sorting order, equal
// orders in hierarchy order, an overriding nested canvas by its own order, a mask above a root
// canvas clipping what is below it, and nothing from outside a canvas or from inactive objects.
TEST_F(CanvasRegistryTest, DrawOrderComesFromTheRootCanvasesInHierarchyOrder) {
  Ref<Canvas> a = MakeCanvas("A", 1);
  Ref<Canvas> b = MakeCanvas("B", 0);
  Ref<Canvas> c = MakeCanvas("C", 0);
  Ref<RectTransform> holder = MakeRect("Holder", nullptr, At({540, 960}, {200, 100}));
  holder->gameObject().AddComponent<RectMask2D>();
  Ref<Canvas> masked = MakeCanvas("Masked", 0);
  masked->transform().SetParent(holder.get(), false);
  MakeImage("Loose", nullptr);
  Ref<Canvas> nested = MakeCanvas("Nested", -1);
  nested->overrideSorting = true;
  nested->transform().SetParent(&a->transform(), false);

  MakeImage("A1", &a->transform());
  MakeImage("N1", &nested->transform());
  MakeImage("B1", &b->transform());
  MakeImage("C1", &c->transform());
  MakeImage("M1", &masked->transform());
  MakeImage("Hidden", &c->transform())->gameObject().SetActive(false);

  std::vector<std::string> names;
  std::optional<Rect> maskedClip;
  for (const Canvas::DrawItem& item : Canvas::GraphicsInDrawOrder()) {
    names.push_back(item.graphic->gameObject().name());
    if (names.back() == "M1")
      maskedClip = item.clip;
    else
      EXPECT_FALSE(item.clip) << names.back();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"N1", "B1", "C1", "M1", "A1"}));
  ASSERT_TRUE(maskedClip);
  EXPECT_TRUE(Near(*maskedClip, holder->screenRect()));

  // Moving a canvas in the hierarchy moves its place among equal orders.
  c->transform().SetSiblingIndex(0);
  names.clear();
  for (const Canvas::DrawItem& item : Canvas::GraphicsInDrawOrder())
    names.push_back(item.graphic->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"N1", "C1", "B1", "M1", "A1"}));
}

}  // namespace
}  // namespace ss::test

/*
 * Builds small trees of UI objects with CanvasGroup components and checks how the groups affect
 * what lies below them. The first test reads the combined state straight from
 * CanvasGroup::Effective, and the second looks at its results through an image's draw colour and a
 * button's interactable state.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace ss::test {
namespace {

class UiCanvasGroupTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
};

// The defaults describe a group that changes nothing, so a case lists only the leading fields it
// needs: {1, false} turns off interaction and leaves the rest alone.
struct GroupSettings {
  float alpha = 1;
  bool interactable = true;
  bool blocks = true;
  bool ignoreParents = false;
  bool enabled = true;
};

TEST_F(UiCanvasGroupTest, GroupsCombineDownTheTree) {
  struct Case {
    const char* what;
    GroupSettings outer, inner;
    CanvasGroupState expected;
  };
  const Case cases[] = {
      {"alphas multiply", {0.5f}, {0.4f}, {0.2f, true, true}},
      {"outer not interactable", {1, false}, {}, {1, false, true}},
      {"inner lets raycasts through", {}, {1, true, false}, {1, true, false}},
      {"ignoring the parents drops the outer group",
       {0.5f, false, false},
       {0.8f, true, true, true},
       {0.8f, true, true}},
      {"a disabled group counts for nothing",
       {0.5f, false, false, false, false},
       {},
       {1, true, true}},
      {"alpha is limited to 0..1", {2.0f}, {-1.0f}, {0, true, true}},
  };
  for (const Case& c : cases) {
    auto outer = MakeRect("Outer", nullptr);
    // Middle and Leaf carry no group, so the lookup has to pass over objects without one on its
    // way up.
    auto middle = MakeRect("Middle", outer.get());
    auto inner = MakeRect("Inner", middle.get());
    auto leaf = MakeRect("Leaf", inner.get());
    for (auto [rt, settings] : {std::pair{outer, c.outer}, std::pair{inner, c.inner}}) {
      auto g = rt->gameObject().AddComponent<CanvasGroup>();
      g->alpha = settings.alpha;
      g->interactable = settings.interactable;
      g->blocksRaycasts = settings.blocks;
      g->ignoreParentGroups = settings.ignoreParents;
      g->SetEnabled(settings.enabled);
    }
    // For the first case 0.5 × 0.4 gives 0.2. In the last one 2.0 counts as 1 and -1.0 as 0, so
    // the result is 0.
    CanvasGroupState s = CanvasGroup::Effective(leaf->gameObject());
    EXPECT_FLOAT_EQ(s.alpha, c.expected.alpha) << c.what;
    EXPECT_EQ(s.interactable, c.expected.interactable) << c.what;
    EXPECT_EQ(s.blocksRaycasts, c.expected.blocksRaycasts) << c.what;
  }
}

TEST_F(UiCanvasGroupTest, GraphicsDrawWithTheGroupAlphaAndSelectablesFollowItsInteractable) {
  auto panel = MakeRect("Panel", nullptr);
  auto group = panel->gameObject().AddComponent<CanvasGroup>();
  auto image = MakeImage("Button", panel.get());
  image->color = {1, 0.5f, 0.5f, 0.8f};
  auto button = image->gameObject().AddComponent<Button>();
  button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};

  group->alpha = 0.5f;
  // The image's own alpha of 0.8 is multiplied by the group's 0.5.
  EXPECT_FLOAT_EQ(image->drawColor().a, 0.4f);
  EXPECT_TRUE(button->IsInteractable());

  group->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_TRUE(button->interactable());  // its own flag is untouched
  // The group's flag is a plain field, so the button is told to refresh before its disabled tint
  // is checked.
  button->RefreshState();
  Color c = image->drawColor();
  EXPECT_FLOAT_EQ(c.g, 0.25f);  // authored colour × disabled tint
  EXPECT_FLOAT_EQ(c.a, 0.8f * 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(image->color.g, 0.5f);  // the authored colour survives
}

}  // namespace
}  // namespace ss::test

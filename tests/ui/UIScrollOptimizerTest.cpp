#include <gtest/gtest.h>

#include <string>

#include "platform/ui/UiTestSupport.h"
#include "ui/UIScrollOptimizer.h"

namespace ss::test {
namespace {

using Dir = UIScrollOptimizer::ScrollDirection;

// A 400-unit viewport with ten 100-unit rows, each holding one icon. Vertical rows hang down
// from the content's top edge (row i at y = -100 i); horizontal ones run right from its left
// edge (row i at x = 100 i). At scroll 0 rows 0 to 3 fill the viewport exactly.
class UIScrollOptimizerTest : public RuntimeTest {
 protected:
  void Build(Dir dir) {
    runtime();
    auto canvas = MakeCanvas("Canvas");
    viewport = MakeRect("Viewport", &canvas->transform(), At({540, 960}, {400, 400}));
    Placement c;
    bool vertical = dir == Dir::Vertical;
    c.anchorMin = c.anchorMax = c.pivot = vertical ? Vector2(0.5f, 1) : Vector2(0, 0.5f);
    c.size = vertical ? Vector2(400, 1000) : Vector2(1000, 400);
    content = MakeRect("Content", viewport.get(), c);
    for (int i = 0; i < 10; ++i) {
      Placement r;
      r.anchorMin = r.anchorMax = r.pivot = c.pivot;
      r.size = vertical ? Vector2(400, 100) : Vector2(100, 400);
      r.position = vertical ? Vector2(0, -100.0f * i) : Vector2(100.0f * i, 0);
      auto row = MakeRect("Row" + std::to_string(i), content.get(), r);
      MakeRect("Icon", row.get());
      rows.push_back(row);
    }
  }
  Ref<UIScrollOptimizer> AddOptimizer(Dir dir, Vector2 extra = {0, 0}, bool manageChild = true) {
    content->gameObject().SetActive(false);  // configured before it wakes, as a template is
    auto o = content->gameObject().AddComponent<UIScrollOptimizer>();
    o->scrollDirection = dir;
    o->extraOffset = extra;
    o->manageChild = manageChild;
    content->gameObject().SetActive(true);
    return o;
  }
  // Which rows show, as a string of 0s and 1s, read from the icons or from the rows.
  std::string Shown(bool byIcon = true) const {
    std::string s;
    for (auto& row : rows) {
      GameObject& go = byIcon ? row->GetChild(0)->gameObject() : row->gameObject();
      s += go.activeSelf() ? '1' : '0';
    }
    return s;
  }

  Ref<RectTransform> viewport, content;
  std::vector<Ref<RectTransform>> rows;
};

struct ViewCase {
  Dir dir;
  Vector2 scroll;  // the content's anchored position
  Vector2 extra;
  const char* shown;
};

void PrintTo(const ViewCase& c, std::ostream* os) {
  *os << (c.dir == Dir::Vertical ? "vertical" : "horizontal") << " at (" << c.scroll.x << ", "
      << c.scroll.y << ") extra (" << c.extra.x << ", " << c.extra.y << ")";
}

class UIScrollOptimizerViewTest : public UIScrollOptimizerTest,
                                  public ::testing::WithParamInterface<ViewCase> {};

TEST_P(UIScrollOptimizerViewTest, KeepsOnlyRowsInsideTheViewport) {
  const ViewCase& c = GetParam();
  Build(c.dir);
  content->SetAnchoredPosition(c.scroll);
  AddOptimizer(c.dir, c.extra);
  EXPECT_EQ(Shown(), c.shown);
  // Rows stay on: their children are switched, so the layout keeps every row's place.
  EXPECT_EQ(Shown(false), "1111111111");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UIScrollOptimizerViewTest,
    ::testing::Values(ViewCase{Dir::Vertical, {0, 0}, {0, 0}, "1111000000"},
                      ViewCase{Dir::Vertical, {0, 250}, {0, 0}, "0011111000"},
                      // the extra range is kept below the viewport only
                      ViewCase{Dir::Vertical, {0, 250}, {0, 100}, "0011111100"},
                      ViewCase{Dir::Vertical, {0, 900}, {0, 0}, "0000000001"},
                      ViewCase{Dir::Horisontal, {0, 0}, {0, 0}, "1111000000"},
                      ViewCase{Dir::Horisontal, {-250, 0}, {0, 0}, "0011111000"},
                      // and to the right of it
                      ViewCase{Dir::Horisontal, {-250, 0}, {100, 0}, "0011111100"},
                      // the other axis is not looked at
                      ViewCase{Dir::Horisontal, {0, 5000}, {0, 0}, "1111000000"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(UIScrollOptimizerTest, ChecksAgainFourTimesASecondAsTheContentScrolls) {
  Build(Dir::Vertical);
  AddOptimizer(Dir::Vertical);
  ASSERT_EQ(Shown(), "1111000000");
  content->SetAnchoredPosition({0, 250});
  RunFrames(12, 0.02f);  // 0.24 s
  EXPECT_EQ(Shown(), "1111000000");
  RunFrames(2, 0.02f);
  EXPECT_EQ(Shown(), "0011111000");
  content->SetAnchoredPosition({0, 0});
  RunFrames(13, 0.02f);
  EXPECT_EQ(Shown(), "1111000000");
}

TEST_F(UIScrollOptimizerTest, ChecksOnRealTimeWhileTheGameIsPaused) {
  Build(Dir::Vertical);
  AddOptimizer(Dir::Vertical);
  Time::SetTimeScale(0);
  content->SetAnchoredPosition({0, 250});
  RunFrames(16, 0.02f);
  EXPECT_EQ(Shown(), "0011111000");
}

TEST_F(UIScrollOptimizerTest, WithoutManageChildTheRowsThemselvesSwitch) {
  Build(Dir::Vertical);
  content->SetAnchoredPosition({0, 250});
  AddOptimizer(Dir::Vertical, {0, 0}, false);
  EXPECT_EQ(Shown(false), "0011111000");
  EXPECT_EQ(Shown(), "1111111111");
  // A switched-off row comes back when it scrolls into view.
  content->SetAnchoredPosition({0, 0});
  RunFrames(16, 0.02f);
  EXPECT_EQ(Shown(false), "1111000000");
}

TEST_F(UIScrollOptimizerTest, StopsWhileSwitchedOffAndChecksAtOnceWhenBackOn) {
  Build(Dir::Vertical);
  auto o = AddOptimizer(Dir::Vertical);
  o->SetEnabled(false);
  content->SetAnchoredPosition({0, 250});
  RunFrames(30, 0.02f);
  EXPECT_EQ(Shown(), "1111000000");
  o->SetEnabled(true);
  EXPECT_EQ(Shown(), "0011111000");
}

TEST_F(UIScrollOptimizerTest, ContentWithoutAViewportIsLeftAlone) {
  runtime();
  auto content = GameObject::Create("Content");
  content->ReplaceTransform<RectTransform>();
  auto row = MakeRect("Row", &content->transform());
  MakeRect("Icon", row.get());
  content->AddComponent<UIScrollOptimizer>();
  RunFrames(20, 0.02f);
  EXPECT_TRUE(row->GetChild(0)->gameObject().activeSelf());
}

}  // namespace
}  // namespace ss::test

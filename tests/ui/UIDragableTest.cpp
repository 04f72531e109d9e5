#include <gtest/gtest.h>

#include <utility>

#include "platform/ui/UiTestSupport.h"
#include "ui/UIDragable.h"

namespace ss::test {
namespace {

using S = UIDragable::State;
using States = std::vector<S>;

// A 600 x 600 board centred on the screen with a 100 x 100 piece at its centre; canvas units
// are screen pixels, so the board's own coordinates are the screen's less (540, 960).
class UIDragableTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto canvas = MakeCanvas("Canvas");
    board = MakeRect("Board", &canvas->transform(), At({540, 960}, {600, 600}));
    piece = MakeImage("Piece", board.get())->gameObject().AddComponent<UIDragable>();
    piece->OnStateChanged = [this](S s) { states.push_back(s); };
  }
  // The scene goes before `states`: tearing it down ends any drag, which reports a state.
  void TearDown() override { runtime_.reset(); }
  static Vector2 Screen(Vector2 boardPoint) { return boardPoint + Vector2(540, 960); }
  // Presses at a board point and moves 12 pixels right, past the drag threshold: the drag
  // begins there, so the grab offset is taken 12 pixels right of the press.
  void Grab(Vector2 boardPoint) {
    Press(Screen(boardPoint));
    MoveTo(Screen(boardPoint + Vector2(12, 0)));
  }
  States Take() { return std::exchange(states, {}); }

  Ref<RectTransform> board;
  Ref<UIDragable> piece;
  States states;
};

TEST_F(UIDragableTest, PositionFollowsThePointerFromTheGrabPointWithoutMovingTheElement) {
  static_cast<RectTransform&>(piece->transform()).SetAnchoredPosition({100, 50});
  Grab({120, 50});  // 20 right of the piece's centre; the drag begins at (132, 50)
  EXPECT_EQ(piece->offset, Vector2(-32, 0));
  EXPECT_TRUE(piece->IsDragging());
  EXPECT_EQ(UIDragable::current(), piece);
  MoveTo(Screen({160, 80}));
  EXPECT_EQ(piece->Position(), Vector2(128, 80));
  EXPECT_EQ(piece->Delta(), Vector2(28, 30));
  // The listener places the element; the component itself leaves it alone.
  EXPECT_EQ(static_cast<RectTransform&>(piece->transform()).anchoredPosition(), Vector2(100, 50));
  Release(Screen({160, 80}));
  EXPECT_EQ(Take(), (States{S::StartDrag, S::Dragging, S::Dragging, S::EndDrag}));
  EXPECT_FALSE(piece->IsDragging());
  EXPECT_FALSE(UIDragable::current());
}

struct ConstrainCase {
  const char* label;
  bool snap;
  Vector2 threshold;
  bool bound;
  Vector2 target;  // where the unconstrained position would be
  Vector2 expected;
};

void PrintTo(const ConstrainCase& c, std::ostream* os) {
  *os << c.label;
}

class UIDragableConstrainTest : public UIDragableTest,
                                public ::testing::WithParamInterface<ConstrainCase> {};

TEST_P(UIDragableConstrainTest, SnapsWithHalvesToEvenThenClamps) {
  const ConstrainCase& c = GetParam();
  piece->snap.activated = c.snap;
  piece->snap.threshold = c.threshold;
  piece->bound.activated = c.bound;
  piece->bound.min = {-50, -50};
  piece->bound.max = {50, 50};
  Grab({0, 0});  // offset (-12, 0): the position is the pointer's travel from (12, 0)
  MoveTo(Screen(c.target + Vector2(12, 0)));
  EXPECT_EQ(piece->Position(), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UIDragableConstrainTest,
    ::testing::Values(
        ConstrainCase{"15 rounds up to the even 20", true, {10, 10}, false, {15, 0}, {20, 0}},
        ConstrainCase{"25 rounds down to the even 20", true, {10, 10}, false, {25, 0}, {20, 0}},
        ConstrainCase{"35 rounds up to 40", true, {10, 10}, false, {35, 0}, {40, 0}},
        ConstrainCase{"-15 rounds to -20", true, {10, 10}, false, {-15, 0}, {-20, 0}},
        ConstrainCase{
            "off-half values round to nearest", true, {10, 10}, false, {14, 26}, {10, 30}},
        ConstrainCase{"each axis has its own step", true, {10, 40}, false, {15, 30}, {20, 40}},
        ConstrainCase{"no snapping keeps the point", false, {10, 10}, false, {15, 25}, {15, 25}},
        ConstrainCase{"bounds clamp both axes", false, {1, 1}, true, {80, -90}, {50, -50}},
        ConstrainCase{"the clamp comes after the snap", true, {30, 30}, true, {100, 0}, {50, 0}},
        ConstrainCase{"a zero step leaves snapping off", true, {0, 10}, false, {15, 0}, {15, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(UIDragableTest, CancelOutsideADragDoesNothing) {
  UIDragable::CancelDrag();
  EXPECT_FALSE(UIDragable::cancelDrag());
  Grab({0, 0});
  MoveTo(Screen({40, 0}));
  Release(Screen({40, 0}));
  EXPECT_EQ(Take(), (States{S::StartDrag, S::Dragging, S::Dragging, S::EndDrag}));
}

TEST_F(UIDragableTest, CancelDuringADragEndsItAtTheNextMove) {
  Grab({0, 0});
  ASSERT_TRUE(piece->IsDragging());
  UIDragable::CancelDrag();
  EXPECT_TRUE(UIDragable::cancelDrag());
  MoveTo(Screen({40, 0}));
  EXPECT_EQ(Take(), (States{S::StartDrag, S::Dragging, S::EndDrag}));
  EXPECT_FALSE(piece->IsDragging());
  EXPECT_FALSE(UIDragable::cancelDrag());
  // The press no longer drags anything: more moves and the release report nothing.
  MoveTo(Screen({80, 0}));
  Release(Screen({80, 0}));
  EXPECT_EQ(Take(), States{});
  // The next press drags again.
  Grab({0, 0});
  Release(Screen({12, 0}));
  EXPECT_EQ(Take(), (States{S::StartDrag, S::Dragging, S::EndDrag}));
}

TEST_F(UIDragableTest, FrozenElementReportsOnlyStartAndEnd) {
  piece->IsFreezed = true;
  Grab({0, 0});
  EXPECT_FALSE(piece->IsDragging());
  MoveTo(Screen({40, 0}));
  EXPECT_EQ(piece->Position(), Vector2(0, 0));
  Release(Screen({40, 0}));
  EXPECT_EQ(Take(), (States{S::StartDrag, S::EndDrag}));
}

TEST_F(UIDragableTest, SwitchingTheElementOffMidDragEndsTheDrag) {
  Grab({0, 0});
  piece->SetEnabled(false);
  EXPECT_EQ(Take(), (States{S::StartDrag, S::Dragging, S::EndDrag}));
  EXPECT_FALSE(UIDragable::current());
}

TEST_F(UIDragableTest, WithoutAParentRectangleItWarnsAndStaysStill) {
  auto canvas = MakeCanvas("Loose");
  auto loose = MakeImage("Loose", nullptr, At({200, 200}, {100, 100}));
  loose->transform().SetParent(&canvas->transform(), false);
  // A plain transform between the canvas and the element: nothing to measure in.
  auto holder = GameObject::Create("Holder");
  holder->transform().SetParent(&canvas->transform(), false);
  loose->transform().SetParent(&holder->transform(), false);
  auto drag = loose->gameObject().AddComponent<UIDragable>();
  States seen;
  drag->OnStateChanged = [&](S s) { seen.push_back(s); };
  Vector2 at = loose->rectTransform().screenRect().center();
  Press(at);
  MoveTo(at + Vector2(20, 0));
  MoveTo(at + Vector2(40, 0));
  Release(at + Vector2(40, 0));
  EXPECT_EQ(seen, (States{S::StartDrag, S::EndDrag}));
  EXPECT_EQ(log_.Count("UIDragable needs an interface rectangle as parent"), 1);
}

}  // namespace
}  // namespace ss::test

#include "gameplay/CrackedMat.h"

#include <gtest/gtest.h>

#include "RacerFixture.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"

namespace ss::test {
namespace {

using Motion = PlayerMovement::StateMode;

// Racers on the small test track with a cracked segment, 3_Cracked, as segment 3 of theme 0.
class CrackedMatTest : public RacerTest {
 protected:
  void SetUp() override {
    RacerTest::SetUp();
    AddAsset("Game/Segments/Theme_0/3_Cracked", R"({"name": "3_Cracked", "components": [
        {"type": "Segment", "trampoline": "@Trampolines", "basket": "@Baskets", "next": "@Next"},
        {"type": "CrackedMat", "crack": "@Crack", "breakEffect": "Effects/Splinters"}],
      "children": [
        {"name": "Trampolines", "transform": {"position": {"x": 0, "y": 0, "z": 4}}},
        {"name": "Baskets", "transform": {"position": {"x": 0, "y": 5, "z": 7}}},
        {"name": "Next", "transform": {"position": {"x": 0, "y": 0, "z": 10}}},
        {"name": "Crack", "active": false}]})");
    AddByPath("Effects/Splinters", R"({"name": "Splinters"})");
    WriteIndex();
  }
  static CrackedMat& Mats(int road) { return *Segment::all()[road]->GetComponent<CrackedMat>(); }
  static Trampoline& Mat(int road, int lane) { return *Segment::all()[road]->trampolines[lane]; }
  static int Baskets(int road) { return Segment::all()[road]->basket->childCount(); }
  // Dunks by hand and lands the racer on the next segment.
  void DunkAndLand(const Ref<Player>& racer) {
    racer->Dunk();
    ASSERT_EQ(racer->movement->state, Motion::Flying);
    ASSERT_TRUE(RunToTouch(racer));
    ASSERT_EQ(racer->movement->state, Motion::Jumping);
  }
};

// The mat carries the racer that lands on it for one hop; at the landing that ends it the
// mat breaks, and the racer, which has not dunked, flies on to the next segment. Its basket
// there is gone, and the dunk counters are not given for it.
TEST_F(CrackedMatTest, ARacerThatMissesIsCarriedOnAfterOneHopWithoutTheBasket) {
  auto racers = Build({{0, 0}, {3, 0}, {0, 0}}, 1);
  const Ref<Player>& human = racers[0];
  PlayAll();
  DunkAndLand(human);
  ASSERT_EQ(human->movement->roadIndex, 1);
  EXPECT_FALSE(Mats(1).Broken(0));
  const int balls = PlayModel::stats().currentBalls;
  const int passed = PlayModel::stats().currentSegmentIndex;
  EXPECT_EQ(Baskets(1), 1);

  ASSERT_TRUE(RunToTouch(human));  // the end of its one hop
  EXPECT_TRUE(Mats(1).Broken(0));
  EXPECT_FALSE(Mat(1, 0).gameObject().activeSelf());
  EXPECT_EQ(human->movement->roadIndex, 2);
  EXPECT_EQ(human->movement->state, Motion::Flying);
  EXPECT_EQ(human->State(), Player::StateMode::Flying);
  EXPECT_EQ(PlayModel::stats().currentBalls, balls) << "no ball for a dunk it did not make";
  EXPECT_EQ(PlayModel::stats().currentSegmentIndex, passed + 1);
  EXPECT_TRUE(GameObject::Find("Splinters"));
  RunFrames(1);
  EXPECT_EQ(Baskets(1), 0);

  // It lands on the next segment's trampoline and bounces on as anywhere.
  ASSERT_TRUE(RunToTouch(human));
  EXPECT_EQ(human->movement->roadIndex, 2);
  ExpectNear(human->transform().position(), *Segment::GetTrampoline(2, 0));
  ASSERT_TRUE(RunToTouch(human));
  EXPECT_EQ(human->movement->state, Motion::Jumping);
  EXPECT_EQ(human->movement->roadIndex, 2);
}

// Each lane's mat breaks under its own racer only: the rival that dunks on its hop leaves its
// mat and basket as they were, the human that misses breaks its own.
TEST_F(CrackedMatTest, EachLanesMatBreaksUnderItsOwnRacerOnly) {
  auto racers = Build({{0, 0}, {3, 0}, {0, 0}}, 2);
  PlayAll();
  DunkAndLand(racers[0]);
  DunkAndLand(racers[1]);
  racers[1]->Dunk();
  ASSERT_TRUE(RunToTouch(racers[0]));
  EXPECT_TRUE(Mats(1).Broken(0));
  EXPECT_FALSE(Mats(1).Broken(1));
  EXPECT_TRUE(Mat(1, 1).gameObject().activeSelf());
  EXPECT_EQ(racers[0]->movement->roadIndex, 2);
  EXPECT_EQ(racers[1]->movement->roadIndex, 2);
  RunFrames(1);
  EXPECT_EQ(Baskets(1), 1) << "the rival's basket stays";
}

// Where a racer stands from the start (behind the menu, then racing) and on the last segment
// before the finish, which only a dunk reaches, the mats hold however often they are landed on.
TEST_F(CrackedMatTest, TheMatsHoldUnderRacersThatStartOnThemAndBeforeTheFinish) {
  struct Case {
    const char* what;
    std::vector<glm::ivec2> track;
    bool flyThere;
  };
  const Case cases[] = {{"the first segment", {{3, 0}, {0, 0}}, false},
                        {"the last segment", {{0, 0}, {3, 0}}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto racers = Build(c.track, 1);
    const Ref<Player>& human = racers[0];
    ASSERT_TRUE(RunToTouch(human));  // behind the menu
    PlayAll();
    if (c.flyThere) DunkAndLand(human);
    const int road = c.flyThere ? 1 : 0;
    for (int hop = 0; hop < 3; ++hop) ASSERT_TRUE(RunToTouch(human));
    EXPECT_EQ(human->movement->roadIndex, road);
    EXPECT_EQ(human->movement->state, Motion::Jumping);
    EXPECT_FALSE(Mats(road).Broken(0));
    EXPECT_TRUE(Mat(road, 0).gameObject().activeSelf());
  }
}

// Every lane's mat gets its own copy of the template's crack; the template's stays hidden.
TEST_F(CrackedMatTest, EveryLanesMatShowsTheCrack) {
  Build({{0, 0}, {3, 0}}, 2);
  const Segment& cracked = *Segment::all()[1];
  for (int lane = 0; lane < 2; ++lane) {
    Transform* crack = cracked.trampolines[lane]->transform().Find("Crack");
    ASSERT_TRUE(crack) << lane;
    EXPECT_TRUE(crack->gameObject().activeSelf());
  }
  EXPECT_FALSE(cracked.transform().Find("Crack")->gameObject().activeSelf());
  EXPECT_FALSE(Segment::all()[0]->trampolines[0]->transform().Find("Crack"));
}

}  // namespace
}  // namespace ss::test

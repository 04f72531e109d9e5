// The playing screen from its shipped template: presses become the human's throws, and its
// views show the mode's own elements and follow the run's counters.
#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "modes/CampainLogic.h"
#include "modes/ChallengeLogic.h"
#include "modes/LoopFixture.h"
#include "platform/core/Input.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/State_Playing.h"
#include "screens/UiMenuViews.h"

namespace ss::test {
namespace {

class PlayingScreenTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
  }
  // ResetGame chooses the challenge and StartGame begins it, in that order. The screen opens some
  // frames later, so the state is awaited before it is returned.
  Ref<State_Playing> StartChallenge(int index) {
    ChallengeLogic::ResetGame(index);
    ChallengeLogic::StartGame();
    EXPECT_TRUE(RunUntilState<State_Playing>());
    return Current<State_Playing>();
  }
  Ref<Player> Human() const { return Playground::player().As<Player>(); }
  // The tap is only queued, and the frame that follows delivers it. A failed assertion in here
  // leaves just this helper; the calling test goes on.
  void TapScreenCentre(const Ref<State_Playing>& playing) {
    ASSERT_TRUE(playing);
    auto point = ScreenPointOfPath("Canvas/State_Playing");
    ASSERT_TRUE(point);
    Input::QueueTap(*point);
    RunFrames(1);
  }
};

// One press uses one ball from the stock and empties the hand. The second press finds no ball in
// hand and must leave the stock alone, so a quick double tap costs no more than a single one.
TEST_F(PlayingScreenTest, APressOnTheScreenThrowsTheHumansBall) {
  auto playing = StartChallenge(0);
  auto human = Human();
  ASSERT_TRUE(human);
  ASSERT_TRUE(human->ball) << "a challenge starts with the ball in hand";
  const int balls = PlayModel::stats().currentBalls;
  TapScreenCentre(playing);
  EXPECT_FALSE(human->ball);
  EXPECT_EQ(PlayModel::stats().currentBalls, balls - 1);
  TapScreenCentre(playing);  // no ball in hand: nothing more is thrown
  EXPECT_EQ(PlayModel::stats().currentBalls, balls - 1);
}

TEST_F(PlayingScreenTest, ASecondTapOnStartDuringTheMenusHideAnimationStartsNothing) {
  RunFrames(90);  // the menu has animated in
  for (int i = 0; i < 2; ++i) {
    // Looked up again for the second tap, because the button may have moved once the menu starts
    // to hide.
    auto point = ScreenPointOfPath("Canvas/State_Main/Start");
    ASSERT_TRUE(point);
    Input::QueueTap(*point);
    RunFrames(1);
  }
  RunFrames(60);
  // Counted in the log, since the current state alone would look the same after opening the screen
  // twice.
  EXPECT_EQ(log_.Count("Open state State_Playing"), 1);
  EXPECT_TRUE(Current<State_Playing>());
}

// Loading builds the track a share per frame, so this one would need about 40 frames. A run that
// begins earlier must have the rest finished for it; otherwise players would start on a track with
// its end missing.
TEST_F(PlayingScreenTest, ARunStartedOnATrackStillBeingBuiltWaitsForTheWholeTrack) {
  // Long enough that building it share by share would take far longer than the screen
  // takes to open.
  SegmentPairs track(40 * Playground::kSegmentsPerFrame, glm::ivec2(0, 0));
  PlayModel::level().segments = &track;
  Playground::Instance()->Load();
  ASSERT_FALSE(Playground::Instance()->IsBuilt());
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  RunFrames(1);
  EXPECT_TRUE(Playground::Instance()->IsBuilt());
  // The finished playground holds one segment more than the track has pairs.
  EXPECT_EQ(Segment::all().size(), track.size() + 1);
  ASSERT_TRUE(Human());
  EXPECT_NE(Human()->state, Player::StateMode::Ready) << "the human was started";
}

// In a campaign the screen has no ball counter at all and shows the current and next level
// instead. In a challenge it shows the balls left and the segments reached out of the track's
// total.
TEST_F(PlayingScreenTest, TheBallCounterShowsOnlyInChallengesAndFollowsTheStock) {
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  EXPECT_EQ(Current<State_Playing>()->transform().Find("Balls"), nullptr);
  auto progress =
      Current<State_Playing>()->gameObject().GetComponentInChildren<UiLevelProgressView>();
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->currLevelText->text, "1");
  EXPECT_EQ(progress->nextLevelText->text, "2");

  ReopenMain();
  auto playing = StartChallenge(1);
  auto view = playing->gameObject().GetComponentInChildren<UiScoreView>();
  ASSERT_TRUE(view);
  const int segments = static_cast<int>(PlayModel::level().Segments().size());
  EXPECT_EQ(view->currScoreLabel->text, "Balls: 5");
  EXPECT_EQ(view->bestScoreLabel->text, "0/" + std::to_string(segments));
  // A label whose value has not changed is left as it is.
  view->bestScoreLabel->text = "kept";
  PlayModel::stats().currentBalls = 3;
  // The views follow the counters by themselves as frames pass; nothing tells them of the change.
  RunFrames(10);
  EXPECT_EQ(view->currScoreLabel->text, "Balls: 3");
  EXPECT_EQ(view->bestScoreLabel->text, "kept");
  PlayModel::stats().currentSegmentIndex = 2;
  RunFrames(10);
  EXPECT_EQ(view->bestScoreLabel->text, "2/" + std::to_string(segments));
}

}  // namespace
}  // namespace ss::test

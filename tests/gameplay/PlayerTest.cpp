/*
 * Runs racers on short tracks frame by frame and checks how a throw, a landing, a dunk and the
 * finish change the racer's state, held ball, motion, clip and the run counters. A level has to be
 * built before a racer can act, and Play() takes the racer out of Ready. A landing is where a new
 * ball is handed out or a challenge is lost, so several tests wait for one before they look. The
 * counters live in PlayModel and are shared by the racers, so a rival's dunk shows there too.
 */
#include "gameplay/Player.h"

#include <gtest/gtest.h>

#include <functional>

#include "RacerFixture.h"
#include "gameplay/Ball.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "platform/physics/Rigidbody.h"
#include "ui/SimpleAnimation.h"

namespace ss::test {
namespace {

using State = Player::StateMode;
using Motion = PlayerMovement::StateMode;

// Throws and ball counts.

struct TapCase {
  // Becomes the test's name suffix through the name function given to the suite below, so it has
  // to be unique and hold only letters, digits or underscores, as GoogleTest asks.
  const char* label;
  // Brings the human (on a one-segment level) into the state to tap in.
  std::function<void(RacerTest&, const Ref<Player>&)> prepare;
  // Checked before the tap, so a prepare that ends in the wrong state fails there instead of
  // letting the test pass for the wrong reason.
  State expected;
};

// RacerTest supplies the level and the racers; WithParamInterface adds GetParam() to a fixture
// that is not parameterised itself.
class PlayerTapTest : public RacerTest, public ::testing::WithParamInterface<TapCase> {};

// Compares the ball counter, the held ball and the number of live balls across one tap. Together
// they show that nothing was spent, let go or created.
TEST_P(PlayerTapTest, ATapOutsidePlayingAndFlyingOrWithoutABallThrowsNothing) {
  auto racers = Build({{0, 0}}, 1);
  const Ref<Player>& human = racers[0];
  GetParam().prepare(*this, human);
  ASSERT_EQ(human->State(), GetParam().expected);
  const int balls = PlayModel::stats().currentBalls;
  // Null in the case without a ball, where the check is that the tap hands out none either.
  const Ref<Transform> held = human->ball;
  const int flying = LiveBalls();
  human->ShootBall();
  EXPECT_EQ(PlayModel::stats().currentBalls, balls);
  EXPECT_EQ(human->ball, held);
  EXPECT_EQ(LiveBalls(), flying);
}

INSTANTIATE_TEST_SUITE_P(States, PlayerTapTest,
                         ::testing::Values(TapCase{"Ready", [](RacerTest&, const Ref<Player>&) {},
                                                   State::Ready},
                                           TapCase{"Losing",
                                                   [](RacerTest&, const Ref<Player>& p) {
                                                     p->Play();
                                                     p->Losing();
                                                   },
                                                   State::Losing},
                                           TapCase{"PlayingWithoutABall",
                                                   [](RacerTest&, const Ref<Player>& p) {
                                                     p->Play();
                                                     // This throw empties the hand. With no frame run
                                                     // there is no landing to refill it, so the tap under
                                                     // test finds no ball.
                                                     p->ShootBall();
                                                   },
                                                   State::Playing},
                                           TapCase{"Finishing",
                                                   [](RacerTest&, const Ref<Player>& p) {
                                                     p->Play();
                                                     // Road 1 is already the end on a one-segment level,
                                                     // so a single dunk leads to Finishing rather than
                                                     // Flying.
                                                     p->Dunk();
                                                   },
                                                   State::Finishing},
                                           TapCase{"Finished",
                                                   [](RacerTest& t, const Ref<Player>& p) {
                                                     p->Play();
                                                     p->Dunk();
                                                     // The result is not looked at here; if the wait runs
                                                     // out, the state check in the test body fails.
                                                     t.RunToState(p, State::Finished);
                                                   },
                                                   State::Finished}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RacerTest, AThrowWhilePlayingLetsTheBallGoIntoThePlaygroundWithItsShot) {
  auto racers = Build({{0, 0}}, 1);
  const Ref<Player>& human = racers[0];
  ASSERT_TRUE(human->ball);
  EXPECT_EQ(human->ball->parent(), human->ballSpawnPoint.get());
  human->Play();
  // Kept apart because the throw clears human->ball while the object lives on under the
  // playground.
  const Ref<Transform> ball = human->ball;
  const Vector3 at = ball->position();
  human->ShootBall();
  EXPECT_FALSE(human->ball);
  EXPECT_EQ(ball->parent(), &Playground::Instance()->transform());
  // Changing the parent must keep the world position, or the ball would visibly jump at the moment
  // of the throw.
  EXPECT_EQ(ball->position(), at);
  EXPECT_EQ(PlayModel::stats().currentBalls, -1);  // a campaign counts below zero
  auto shot = ball->gameObject().GetComponent<Ball>();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->player, human);
  EXPECT_FALSE(shot->isMidAirBall);
  ASSERT_TRUE(shot->rigid);
  // No frame has run since the throw, so this is the launch velocity itself: 10 up and 5 ahead.
  EXPECT_EQ(shot->rigid->velocity(), Vector3(0, 10, 5));
  EXPECT_EQ(human->animator->CurrentId(), Player::kThrowAnimation);
  // The next landing hands a new ball.
  ASSERT_TRUE(RunToTouch(human));
  ASSERT_TRUE(human->ball);
  EXPECT_NE(human->ball, ball);
  EXPECT_EQ(human->animator->CurrentId(), Player::kHoldAnimation);
}

// Challenge landings: no balls left and none in the air loses; one in the air waits.

TEST_F(RacerTest, AChallengeLandingWithABallInTheAirGivesNoBallAndDoesNotLose) {
  // The last two arguments make this a challenge with one ball. The throw takes the count from 1
  // to 0, but that ball still counts as in the air, so the landing must neither refill the hand
  // nor lose.
  auto racers = Build({{0, 0}}, 1, true, 1);
  const Ref<Player>& human = racers[0];
  human->Play();
  human->ShootBall();
  EXPECT_EQ(PlayModel::stats().currentBalls, 0);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 1);
  ASSERT_TRUE(RunToTouch(human));
  EXPECT_FALSE(human->ball);
  EXPECT_EQ(human->State(), State::Playing);
}

TEST_F(RacerTest, AChallengeLandingWithNoBallsLeftAndNoneInTheAirLoses) {
  auto racers = Build({{0, 0}}, 1, true, 1);
  const Ref<Player>& human = racers[0];
  std::vector<State> seen;
  // Attached before Play() so that the list starts with Playing. The exact comparison below also
  // shows that Losing is reported just once.
  human->OnStateChanged.AddListener([&](State s) { seen.push_back(s); });
  human->Play();
  human->ShootBall();
  // The ball stops counting as in the air 3 s after the throw; the next landing loses.
  ASSERT_TRUE(runtime().RunUntil([] { return PlayModel::stats().midAirBalls == 0; }, 400));
  ASSERT_TRUE(RunToTouch(human));
  EXPECT_EQ(human->State(), State::Losing);
  EXPECT_FALSE(human->ball);
  EXPECT_EQ(seen, (std::vector<State>{State::Playing, State::Losing}));
  // The last chance: balls again, and Play() returns the racer to throwing.
  PlayModel::AddBall(3);
  // Play() is called from Losing here, not from Ready, and the ball is looked for after the next
  // landing.
  human->Play();
  ASSERT_TRUE(RunToTouch(human));
  EXPECT_TRUE(human->ball);
}

TEST_F(RacerTest, AChallengeDunkGivesABallBackAtOnce) {
  auto racers = Build({{0, 0}, {1, 0}}, 1, true, 1);
  const Ref<Player>& human = racers[0];
  human->Play();
  human->ShootBall();
  human->Dunk();
  // The count goes from 1 to 0 with the throw and back to 1 with the dunk, all without a frame, so
  // the flight starts with a ball in hand.
  EXPECT_EQ(PlayModel::stats().currentBalls, 1);
  EXPECT_TRUE(human->ball);
  EXPECT_EQ(human->State(), State::Flying);
}

// Dunks and the finish.

TEST_F(RacerTest, ADunkFliesToTheNextTrampolineAndUpdatesTheRunCounters) {
  auto racers = Build({{0, 0}, {1, 0}}, 2);
  PlayAll();
  const Ref<Player>& rival = racers[1];
  // Ten frames carry the rival into its hop, so lastPosition can show that the flight starts from
  // where the racer is and not from the trampoline.
  RunFrames(10);
  const Vector3 at = rival->transform().position();
  rival->Dunk();
  EXPECT_EQ(rival->movement->roadIndex, 1);
  EXPECT_EQ(rival->State(), State::Flying);
  EXPECT_EQ(rival->movement->lastPosition, at);
  EXPECT_EQ(rival->Position(), *Segment::GetTrampoline(1, 1));
  EXPECT_FLOAT_EQ(PlayModel::stats().pathPassed, at.z);
  EXPECT_EQ(PlayModel::stats().currentSegmentIndex, 1);
  // The rival's dunk adds to the shared count: 0 becomes 1 although the human has done nothing.
  EXPECT_EQ(PlayModel::stats().currentBalls, 1);
  EXPECT_EQ(rival->animator->CurrentId(), kFlyId);
  ASSERT_TRUE(RunToState(rival, State::Playing));
  ExpectNear(rival->transform().position(), rival->Position());
  EXPECT_EQ(rival->animator->CurrentId(), kBounceId);
}

// Roads 0 and 1 are ordinary and road 2 is the end. The first dunk flies to road 1 and ends in
// Playing with a ball; the second heads for road 2 and gives the ball up.
TEST_F(RacerTest, ADunkOnTheLastSegmentFinishesAndLetsTheHeldBallGo) {
  auto racers = Build({{0, 0}, {1, 0}}, 1);
  const Ref<Player>& human = racers[0];
  human->Play();
  human->Dunk();
  ASSERT_TRUE(RunToState(human, State::Playing));
  ASSERT_TRUE(human->ball);
  const Ref<Transform> held = human->ball;
  human->Dunk();  // on the last ordinary segment: the next one is the end
  EXPECT_EQ(human->State(), State::Finishing);
  EXPECT_EQ(human->movement->state, Motion::Finishing);
  EXPECT_TRUE(Segment::IsEnd(human->movement->roadIndex));
  EXPECT_FALSE(human->ball);
  EXPECT_EQ(held->parent(), &Playground::Instance()->transform());
  RunFrames(1);
  // Released: a plain body flying on, without rules.
  EXPECT_FALSE(held->gameObject().GetComponent<Ball>());
  auto body = held->gameObject().GetComponent<Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_GT(body->velocity().z, 0);
  // A dunk on the end segment is ignored.
  const int road = human->movement->roadIndex;
  human->Dunk();
  EXPECT_EQ(human->movement->roadIndex, road);
  // Two dunks were counted, the ignored third was not.
  EXPECT_EQ(PlayModel::stats().currentSegmentIndex, 2);
}

// Finished() on a racer still playing leaves its road index at 0 for the moment; in later frames
// it goes from there straight to road 2, without a stop on road 1. The rival is already on its way
// to the end, so it gets there first.
TEST_F(RacerTest, ForcedFinishSendsTheOthersToThePodiumInTheOrderTheyLand) {
  auto racers = Build({{0, 0}, {1, 0}}, 2);
  PlayAll();
  const Ref<Player>& human = racers[0];
  const Ref<Player>& rival = racers[1];
  rival->Dunk();
  ASSERT_TRUE(RunToState(rival, State::Playing));
  rival->Dunk();
  ASSERT_EQ(rival->State(), State::Finishing);
  human->Finished();  // as the playing state does for everyone else
  EXPECT_EQ(human->movement->roadIndex, 0);
  ASSERT_TRUE(RunToState(human, State::Finishing));
  const auto& end = Segment::all()[2];
  EXPECT_EQ(human->movement->roadIndex, 2);
  EXPECT_FALSE(human->movement->forceFinish);
  ASSERT_TRUE(RunToState(human, State::Finished));
  ASSERT_EQ(rival->State(), State::Finished);
  // The rival landed first: the first place and the winner's clip; the human the second.
  EXPECT_EQ(PlayModel::stats().winnerId, 1);
  ExpectNear(rival->transform().position(), end->rankPlaces[0]->position());
  ExpectNear(human->transform().position(), end->rankPlaces[1]->position());
  EXPECT_EQ(rival->animator->CurrentId(), kFirstId);
  EXPECT_EQ(human->animator->CurrentId(), kOtherId);
  // Finished racers face the world's right.
  EXPECT_NEAR(human->transform().forward().x, 1, 1e-5);
  // Final: no more motion.
  RunFrames(120);
  ExpectNear(human->transform().position(), end->rankPlaces[1]->position());
}

// Losing() is called in mid-flight and does not stop the motion. When the flight lands, the state
// is set to Playing over it, so a Losing set in the air does not last.
TEST_F(RacerTest, TheMotionRelayOverwritesLosing) {
  auto racers = Build({{0, 0}, {1, 0}}, 1);
  const Ref<Player>& human = racers[0];
  human->Play();
  human->Dunk();
  human->Losing();
  ASSERT_EQ(human->State(), State::Losing);
  ASSERT_TRUE(RunToTouch(human));
  EXPECT_EQ(human->State(), State::Playing);
}

// Sounds: only the human's landings in Jumping and its dunks.

TEST_F(RacerTest, OnlyTheHumanSoundsItsLandingsAndDunks) {
  // The listener counts each time the human touches ground. The dunk counts as a touch but plays
  // "goal" instead of "jump", which leaves the jumps one behind. The landing after the flight adds
  // one to both sides, so the gap stays at one.
  auto racers = Build({{0, 0}, {1, 0}}, 2);
  PlayAll();
  int humanLandings = 0;
  racers[0]->movement->OnTouchGround.AddListener([&] { ++humanLandings; });
  // Three landings of the rival must add nothing to "jump". The wait also gives the human time to
  // land, so the comparison is not just 0 with 0.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunToTouch(racers[1]));
  ASSERT_GT(humanLandings, 0);
  EXPECT_EQ(Played("jump"), humanLandings);
  racers[1]->Dunk();
  EXPECT_EQ(Played("goal"), 0);
  racers[0]->Dunk();
  EXPECT_EQ(Played("goal"), 1);
  // The dunk touched ground without a jump sound; the flight's landing plays one.
  EXPECT_EQ(Played("jump"), humanLandings - 1);
  ASSERT_TRUE(RunToState(racers[0], State::Playing));
  EXPECT_EQ(Played("jump"), humanLandings - 1);
}

// The hop.

TEST_F(RacerTest, ABounceInPlaceLastsPiSecondsAndPeaksAtTheBounceHeight) {
  auto racers = Build({{0, 0}}, 1);
  const Ref<PlayerMovement> m = racers[0]->movement;
  EXPECT_GE(m->time, 0.0f);
  // A racer may start up to 0.5 into its hop; the extra 1/60 allows for one frame.
  EXPECT_LE(m->time, 0.5f + 1.0f / 60);
  // The first hop may be cut short by that head start, so it is left out and the measuring begins
  // at a landing.
  ASSERT_TRUE(RunToTouch(racers[0]));
  const Vector3 base = m->nextposition;
  EXPECT_EQ(m->lastPosition, base);
  float peak = 0;
  int frames = 0;
  bool landed = false;
  const int id = m->OnTouchGround.AddListener([&] { landed = true; });
  // The cap is 10 s, about three hops, so a landing that never comes fails the length check below
  // instead of looping forever.
  while (!landed && frames < 1000) {
    RunFrames(1, 0.01f);
    ++frames;
    EXPECT_FLOAT_EQ(racers[0]->transform().position().x, base.x);
    peak = std::max(peak, racers[0]->transform().position().y - base.y);
  }
  // The listener holds a reference to a local of this test, so it has to go before that local
  // does.
  m->OnTouchGround.RemoveListener(id);
  // A landing shows only at a whole step of 0.01. Pi is 314.16 steps, so landing on step 315 gives
  // 3.15, which is 0.0084 off and within the 0.011 allowed.
  EXPECT_NEAR(frames * 0.01f, PlayerMovement::kPi, 0.011f);
  EXPECT_NEAR(peak, 3, 0.01f);  // jump.y
}

}  // namespace
}  // namespace ss::test

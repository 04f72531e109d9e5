#include "gameplay/Ball.h"

#include <gtest/gtest.h>

#include "RacerFixture.h"
#include "gameplay/Dynamite.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/Playground.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ss::test {
namespace {

using State = Player::StateMode;

// Thrown balls in real physics. The test track has no colliders of its own, so each test puts
// what the ball meets in its path: a box `ahead` units in front of the ball along z.
class BallTest : public RacerTest {
 protected:
  // Starts the racers of a one-segment level and throws the first one's ball; returns it.
  Ref<Ball> Throw(const Ref<Player>& racer) {
    const Ref<Transform> held = racer->ball;
    racer->ShootBall();
    return held ? held->gameObject().GetComponent<Ball>() : Ref<Ball>();
  }
  // A wall across the ball's lane, `ahead` units in front of it.
  static Ref<GameObject> Wall(const Ref<Ball>& ball, const std::string& name, int layer,
                              float ahead, bool trigger = false) {
    const Vector3 at = ball->transform().position();
    return Box(name, layer, {at.x, at.y, at.z + ahead}, {4, 30, 0.5f}, trigger);
  }
  bool RunUntil(const std::function<bool()>& done, int frames = 300) {
    return runtime().RunUntil(done, frames);
  }
};

TEST_F(BallTest, ABallInABasketDunksItsThrowerAndFliesOnUntracked) {
  auto racers = Build({{0, 0}, {1, 0}}, 1, true, 5);
  racers[0]->Play();
  Ref<Ball> ball = Throw(racers[0]);
  ASSERT_TRUE(ball);
  Ref<GameObject> basket = Wall(ball, "Basket", PhysicsLayer::Basket(), 2, true);
  const Ref<GameObject> object(ball->gameObject());
  ASSERT_TRUE(RunUntil([&] { return !ball; }));
  EXPECT_EQ(racers[0]->movement->roadIndex, 1);
  EXPECT_EQ(racers[0]->State(), State::Flying);
  EXPECT_EQ(PlayModel::stats().currentBalls, 5);  // 5 - 1 thrown + 1 dunked
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);
  EXPECT_FALSE(basket);  // a basket scores once
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->GetComponent<Rigidbody>());
  // Untracked: no time-out removes it.
  RunFrames(400);
  EXPECT_TRUE(object);
}

TEST_F(BallTest, AChallengeBallStopsCountingAfterThreeSecondsAndIsGoneAfterFive) {
  auto racers = Build({{0, 0}}, 1, true, 5);
  racers[0]->Play();
  Ref<Ball> ball = Throw(racers[0]);
  const Ref<GameObject> object(ball->gameObject());
  EXPECT_TRUE(ball->isMidAirBall);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 1);
  RunFrames(175);  // 2.92 s
  EXPECT_EQ(PlayModel::stats().midAirBalls, 1);
  RunFrames(10);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);
  EXPECT_TRUE(object);
  EXPECT_EQ(Played("ballPoof"), 0);
  RunFrames(130);  // past 5 s
  EXPECT_FALSE(object);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);  // the kill counted nothing twice
  EXPECT_EQ(Played("ballPoof"), 1);
}

TEST_F(BallTest, FiveChallengeThrowsUseUpTheStockAndADunkGivesOneBack) {
  auto racers = Build({{0, 0}, {1, 0}}, 1, true, 5);
  const Ref<Player>& human = racers[0];
  human->Play();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(human->ball) << i;
    human->ShootBall();
    if (i < 4) {
      ASSERT_TRUE(RunToTouch(human));
    }
  }
  EXPECT_EQ(PlayModel::stats().currentBalls, 0);
  // A bounce lasts longer than the 3 s air count: only the last throw still counts.
  EXPECT_EQ(PlayModel::stats().midAirBalls, 1);
  EXPECT_FALSE(human->ball);
  human->Dunk();
  EXPECT_EQ(PlayModel::stats().currentBalls, 1);
  EXPECT_TRUE(human->ball);
}

TEST_F(BallTest, ARivalsBallTimesOutSilentlyAndACampaignBallIsNeverCountedInTheAir) {
  auto racers = Build({{0, 0}}, 2);
  PlayAll();
  Ref<Ball> ball = Throw(racers[1]);
  EXPECT_FALSE(ball->isMidAirBall);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);
  const Ref<GameObject> object(ball->gameObject());
  RunFrames(310);
  EXPECT_FALSE(object);
  EXPECT_EQ(Played("ballPoof"), 0);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);
}

// Notes the other body's velocity when a collision begins, as the ball sees its own.
class VelocityAtContact : public Component, public ICollisionEnterHandler {
 public:
  void OnCollisionEnter(const Collision& c) override {
    if (c.rigidbody) seen = c.rigidbody->velocity();
  }
  Vector3 seen{0, 0, 0};
};

TEST_F(BallTest, ABlockIsKnockedAwayAtTenTimesTheBallsSpeedAndGoneASecondLater) {
  auto racers = Build({{0, 0}}, 1, true, 5);
  racers[0]->Play();
  Ref<Ball> ball = Throw(racers[0]);
  const Ref<GameObject> object(ball->gameObject());
  Ref<GameObject> block = Wall(ball, "Block", PhysicsLayer::Block(), 2);
  auto body = block->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetConstraints(RigidbodyConstraints::FreezeAll);
  auto contact = block->AddComponent<VelocityAtContact>();
  ASSERT_TRUE(RunUntil([&] { return !ball; }));
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  // The ball still rises along the wall when they meet: the block leaves upwards, fast.
  EXPECT_GT(contact->seen.y, 1);
  ExpectNear(body->velocity(), contact->seen * 10.0f, 1e-2f);
  EXPECT_EQ(Played("ballHit"), 1);
  ASSERT_TRUE(block);
  RunFrames(62);
  EXPECT_FALSE(block);
  EXPECT_TRUE(object);  // the ball itself flies on
}

// A ball that sets a stick of dynamite off is out of play: whatever its bounce off the stick
// meets afterwards, a basket included, scores nothing.
TEST_F(BallTest, ABallThatSetsTheDynamiteOffNeverDunks) {
  auto racers = Build({{0, 0}, {1, 0}}, 1);
  racers[0]->Play();
  Ref<Ball> ball = Throw(racers[0]);
  ASSERT_TRUE(ball);
  const Vector3 at = ball->transform().position();
  Ref<GameObject> stick = Wall(ball, "Stick", PhysicsLayer::Dynamite(), 1);
  stick->AddComponent<Dynamite>();
  // A basket below everything the ball can reach after the stick: it falls into it.
  Ref<GameObject> basket =
      Box("Basket", PhysicsLayer::Basket(), {at.x, at.y - 4, at.z}, {20, 0.5f, 20}, true);
  ASSERT_TRUE(RunUntil([&] { return !stick; }));
  RunFrames(300);
  EXPECT_TRUE(basket);
  EXPECT_EQ(racers[0]->movement->roadIndex, 0);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);
  EXPECT_FALSE(ball);
}

TEST_F(BallTest, ABlockWithoutABodyIsStillTakenAwayAndSaysWhatItLacks) {
  auto racers = Build({{0, 0}}, 1);
  racers[0]->Play();
  Ref<Ball> ball = Throw(racers[0]);
  // Static: the ball's own body is what touches it.
  Ref<GameObject> block = Wall(ball, "Crate", PhysicsLayer::Block(), 2);
  ASSERT_TRUE(RunUntil([&] { return !ball; }));
  EXPECT_TRUE(log_.Contains("Block has no rigid body to knock away: Crate", LogLevel::Warning));
  RunFrames(62);
  EXPECT_FALSE(block);
}

TEST_F(BallTest, ARollBackOnTheGroundLeavesTheAirCountOnceEvenBeforeABlock) {
  auto racers = Build({{0, 0}}, 1, true, 5);
  racers[0]->Play();
  Ref<Ball> ball = Throw(racers[0]);
  const Vector3 at = ball->transform().position();
  // Rolling back: down and backwards onto the ground, then into a block behind.
  ball->rigid->SetVelocity({0, -4, -3});
  Box("Ground", PhysicsLayer::Ground(), {at.x, at.y - 1.5f, at.z}, {4, 1, 40});
  Ref<GameObject> block =
      Box("Block", PhysicsLayer::Block(), {at.x, at.y - 0.5f, at.z - 3}, {4, 1.2f, 0.5f});
  block->AddComponent<Rigidbody>()->SetUseGravity(false);
  ASSERT_TRUE(RunUntil([&] { return PlayModel::stats().midAirBalls == 0; }, 60));
  EXPECT_TRUE(ball);                                  // the ground does not end the ball's rules
  ASSERT_TRUE(RunUntil([&] { return !ball; }, 120));  // the block does
  EXPECT_EQ(PlayModel::stats().midAirBalls, 0);
}

TEST_F(BallTest, AForwardBallOnTheGroundStillCountsInTheAir) {
  auto racers = Build({{0, 0}}, 1, true, 5);
  racers[0]->Play();
  Ref<Ball> ball = Throw(racers[0]);
  const Vector3 at = ball->transform().position();
  ball->rigid->SetVelocity({0, -4, 3});
  Box("Ground", PhysicsLayer::Ground(), {at.x, at.y - 1.5f, at.z}, {4, 1, 40});
  RunFrames(60);
  EXPECT_GT(Played("ballHit"), 0);
  EXPECT_EQ(PlayModel::stats().midAirBalls, 1);
}

struct DeathCase {
  const char* label;
  bool challenge;
  int thrower;
  bool loses;
};

class BallDeathZoneTest : public BallTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(BallDeathZoneTest, OnlyTheHumansChallengeBallInADeathZoneLoses) {
  const DeathCase& c = GetParam();
  auto racers = Build({{0, 0}}, 2, c.challenge, 5);
  PlayAll();
  Ref<Ball> ball = Throw(racers[c.thrower]);
  Wall(ball, "Pit", PhysicsLayer::DeathZone(), 1.5f, true);
  RunFrames(40);
  EXPECT_EQ(racers[c.thrower]->State() == State::Losing, c.loses);
  EXPECT_EQ(PlayModel::stats().currentBalls, 4);  // whatever balls remain
  EXPECT_TRUE(ball);                              // the zone does not end the ball
}

INSTANTIATE_TEST_SUITE_P(Throwers, BallDeathZoneTest,
                         ::testing::Values(DeathCase{"HumanInChallenge", true, 0, true},
                                           DeathCase{"RivalInChallenge", true, 1, false},
                                           DeathCase{"HumanInCampaign", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace ss::test

/*
 * Steps small scenes at 50 steps a second and compares poses, velocities and contacts with values
 * worked out by hand, from free fall and constraints to forces, interpolation and sleep. A typical
 * test builds its objects with Ball and Box, changes the body through Body, runs Steps or Seconds,
 * then reads the transform, the body or the contact names its probe noted. Time passes only in the
 * calls that run frames. Balls sit on a layer that ignores itself, so a test that needs two of
 * them to touch moves one to another layer.
 */
#include "platform/physics/Rigidbody.h"

#include "PhysicsTestSupport.h"

namespace ss::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsUnderGravityLandsOnAStaticBoxAndRests) {
  // One high and centred at -0.5, the box has its top at y = 0, so a ball of radius 0.25 comes to
  // rest with its centre at 0.25.
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto ball = Ball("ball", {0, 5, 0});
  // Advancing velocity before position makes 25 steps fall 9.81 × 0.0004 × 325 = 1.275 instead of
  // the exact 1.226; the tolerance of 0.06 covers that gap.
  Seconds(0.5f);
  // Half of g t² after half a second, within the error of 50 Hz steps.
  EXPECT_NEAR(ball->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.06f);
  EXPECT_NEAR(Body(ball)->velocity().y, -9.81f * 0.5f, 0.05f);
  Seconds(3);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
  EXPECT_LT(glm::length(Body(ball)->velocity()), 0.05f);
}

TEST_F(RigidbodyTest, GravitySettingAndUseGravity) {
  auto ball = Ball("ball", {0, 0, 0});
  auto still = Ball("still", {5, 0, 0});
  Body(still)->SetUseGravity(false);
  // Set after both bodies were made, so the change has to reach existing bodies, except the one
  // that does not use gravity.
  Physics::SetGravity({0, 0, 2});
  EXPECT_EQ(Physics::gravity(), Vector3(0, 0, 2));
  Seconds(1);
  EXPECT_NEAR(Body(ball)->velocity().z, 2, 0.01f);
  EXPECT_NEAR(ball->transform().position().y, 0, 1e-4f);
  EXPECT_EQ(still->transform().position(), Vector3(5, 0, 0));
}

TEST_F(RigidbodyTest, FrozenWorldXStaysPutThroughASlantedBounceAndUnfreezingReleasesIt) {
  // A slope facing up and to +x would throw a free ball sideways.
  auto slope = Box("slope", {0, -0.5f, 0}, {10, 1, 10});
  slope->transform().SetEulerAngles({0, 0, 30});
  auto ball = Ball("ball", {1, 3, 0});
  auto body = Body(ball);
  body->SetConstraints(RigidbodyConstraints::FreezePositionX);
  body->SetVelocity({4, 0, 2});  // the x part is dropped
  EXPECT_EQ(body->velocity().x, 0);
  Seconds(1.5f);
  // Compared exactly: the bounce may not shift a frozen axis even by a rounding error.
  EXPECT_EQ(ball->transform().position().x, 1.0f);
  EXPECT_EQ(body->velocity().x, 0);
  EXPECT_GT(ball->transform().position().z, 2);
  body->SetConstraints(RigidbodyConstraints::None);
  // High enough that half a second of falling, about 1.2, stays clear of the slope; x then goes
  // freely from 1 to 1 + 3 × 0.5 = 2.5.
  ball->transform().SetPosition({1, 20, 0});
  body->SetVelocity({3, 0, 0});
  Seconds(0.5f);
  EXPECT_NEAR(ball->transform().position().x, 2.5f, 1e-3f);
}

struct TunnelCase {
  CollisionDetectionMode mode;
  bool passesThrough;
};

class FastBallTest : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(FastBallTest, ContinuousDetectionStopsAFastSmallSphereAtAThinBox) {
  Box("wall", {0, 0, 5}, {10, 10, 0.05f});
  auto ball = Ball("ball", {0, 0, 0}, 0.1f);
  auto body = Body(ball);
  body->SetUseGravity(false);
  body->SetCollisionDetectionMode(GetParam().mode);
  body->SetVelocity({0, 0, 150});  // 3 m per step, far more than the wall and the ball
  // Steps end at z = 3 and z = 6. At 3 the ball's front is at 3.1, short of the wall's face at
  // 4.975; at 6 its back is at 5.9, past the far face at 5.025. No step ends in contact, so only a
  // sweep between the two poses can find the wall.
  Seconds(0.5f);
  EXPECT_EQ(ball->transform().position().z > 5, GetParam().passesThrough);
  EXPECT_EQ(Probe(ball)->collisions.empty(), GetParam().passesThrough);
}

INSTANTIATE_TEST_SUITE_P(DetectionModes, FastBallTest,
                         ::testing::Values(TunnelCase{CollisionDetectionMode::Discrete, true},
                                           TunnelCase{CollisionDetectionMode::Continuous, false},
                                           TunnelCase{CollisionDetectionMode::ContinuousDynamic,
                                                      false}));

TEST_F(RigidbodyTest, ContinuousDetectionKeepsToTheLayerMatrixAndPassesTriggers) {
  Box("other ball layer", {0, 0, 5}, {10, 10, 0.05f}, "Ball");  // balls pass balls
  Box("zone", {0, 0, 10}, {10, 10, 0.05f}, "Basket", true);
  Box("wall", {0, 0, 15}, {10, 10, 0.05f});
  auto ball = Ball("ball", {0, 0, 0}, 0.1f);
  auto body = Body(ball);
  body->SetUseGravity(false);
  body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  body->SetVelocity({0, 0, 150});
  Seconds(0.5f);
  EXPECT_GT(ball->transform().position().z, 10);
  EXPECT_LT(ball->transform().position().z, 15);
  // A sweep that paid no heed to layers or triggers would have stopped the ball near 5 or 10. The
  // wall alone may stop it and be reported as a collision.
  EXPECT_EQ(Probe(ball)->collisions, std::vector<std::string>{"wall"});
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  Box("ground", {0, -0.5f, 0}, {40, 1, 40});
  auto ball = Ball("ball", {0, 0.25f, 2});
  auto pusher = GameObject::Create("pusher");
  pusher->transform().SetPosition({0, 0.5f, 0});
  pusher->AddComponent<BoxCollider>();
  pusher->AddComponent<Rigidbody>()->SetIsKinematic(true);
  // The pusher is never given a velocity. The 2 m/s read at the end must be derived from its
  // transform: 0.04 per step of 0.02 s, and 100 × 0.04 = 4 in all.
  for (int i = 0; i < 100; ++i) {
    pusher->transform().Translate({0, 0, 0.04f});  // 2 m/s
    Steps(1);
  }
  // Gravity does not move it; its transform alone does.
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f);
  EXPECT_NEAR(pusher->transform().position().z, 4, 1e-4f);
  EXPECT_GT(ball->transform().position().z, 4.5f);
  EXPECT_NEAR(Body(pusher)->velocity().z, 2, 0.05f);
}

TEST_F(RigidbodyTest, SwitchingKinematicOffLetsTheBodyFallFromWhereItIs) {
  auto ball = Ball("ball", {0, 3, 0});
  Body(ball)->SetIsKinematic(true);
  Seconds(0.5f);
  EXPECT_EQ(ball->transform().position().y, 3);
  // No fall speed may have built up while the body was kinematic: the drop below is that of a body
  // starting from rest at 3.
  Body(ball)->SetIsKinematic(false);
  Seconds(0.5f);
  EXPECT_NEAR(ball->transform().position().y, 3 - 0.5f * 9.81f * 0.25f, 0.06f);
}

TEST_F(RigidbodyTest, InterpolatedBodyMovesEveryFrameBetweenFixedSteps) {
  auto smooth = Ball("smooth", {0, 0, 0});
  auto stepped = Ball("stepped", {5, 0, 0});
  for (auto& go : {smooth, stepped}) {
    Body(go)->SetUseGravity(false);
    Body(go)->SetVelocity({0, 0, 10});
  }
  Body(smooth)->SetInterpolation(RigidbodyInterpolation::Interpolate);
  // The odd count leaves the clock halfway through a fixed step, so the first sample falls on a
  // frame that steps. The stepped ball therefore stands still at odd i and jumps 10 × 0.02 = 0.2
  // at even i.
  RunFrames(11, 0.01f);  // two frames per fixed step
  std::vector<float> smoothZ, steppedZ;
  for (int i = 0; i < 6; ++i) {
    RunFrames(1, 0.01f);
    smoothZ.push_back(smooth->transform().position().z);
    steppedZ.push_back(stepped->transform().position().z);
  }
  for (size_t i = 1; i < smoothZ.size(); ++i) {
    EXPECT_NEAR(smoothZ[i] - smoothZ[i - 1], 0.1f, 1e-3f) << i;  // 10 m/s × 10 ms, every frame
    EXPECT_NEAR(steppedZ[i] - steppedZ[i - 1], i % 2 ? 0.0f : 0.2f, 1e-3f) << i;
  }
  // The interpolated pose trails the simulated one by at most one step.
  EXPECT_LE(smoothZ.back(), steppedZ.back() + 1e-4f);
  EXPECT_GE(smoothZ.back(), steppedZ.back() - 0.2f - 1e-4f);
}

TEST_F(RigidbodyTest, CallbacksSeeTheSimulatedPoseOfAnInterpolatedBody) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto ball = Ball("ball", {0, 3, 0});
  Body(ball)->SetInterpolation(RigidbodyInterpolation::Interpolate);
  // Starts far from the expected height, so the check also fails if the callback never comes.
  float seen = -1;
  Probe(ball)->onCollision = [&](const Collision&) { seen = ball->transform().position().y; };
  RunFrames(200, 0.01f);
  // A step of the fall is about 0.15 here; the pose a step behind would still be in the air.
  EXPECT_NEAR(seen, 0.25f, 0.05f);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesAStaticColliderWhereItWas) {
  auto ball = Ball("ball", {0, 3, 0});
  Seconds(0.5f);
  Destroy(Ref<Component>(Body(ball)));
  Steps(1);  // it goes at the end of this frame, after one more step
  float y = ball->transform().position().y;
  Seconds(0.5f);
  EXPECT_EQ(ball->transform().position().y, y);
  // Dropped straight above the old ball, it balances on top, and two radii of 0.25 put the centres
  // 0.5 apart.
  auto other = Ball("other", {0, y + 3, 0});
  other->SetLayer(Layer("Default"));  // balls would pass balls
  Seconds(2);
  EXPECT_NEAR(other->transform().position().y, y + 0.5f, 0.02f);
  EXPECT_EQ(Probe(other)->collisions, std::vector<std::string>{"ball"});
}

TEST_F(RigidbodyTest, MovingADynamicBodyByHandPutsItThere) {
  // One frame per step: an interpolated body shows the pose of the step before.
  struct Case {
    RigidbodyInterpolation mode;
    float y;
  };
  for (auto [mode, y] :
       {Case{RigidbodyInterpolation::None, 4.02f}, Case{RigidbodyInterpolation::Interpolate, 4}}) {
    auto ball = Ball("ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetInterpolation(mode);
    Body(ball)->SetVelocity({0, 1, 0});
    Seconds(0.2f);
    // The move must keep the velocity, so one step at 1 m/s brings y to 4.02. The interpolated
    // body must show exactly the new place, 4, and no blend with the pose it had before the move.
    ball->transform().SetPosition({3, 4, 5});
    Steps(1);
    EXPECT_NEAR(glm::length(ball->transform().position() - Vector3(3, y, 5)), 0, 1e-3f);
    Destroy(ball);
    // A destroyed object goes at the end of a frame; running one here clears the ball away before
    // the next case makes its own.
    Steps(1);
  }
}

TEST_F(RigidbodyTest, DragTakesItsShareOfTheSpeedEveryStep) {
  auto ball = Ball("ball", {0, 0, 0});
  auto body = Body(ball);
  body->SetUseGravity(false);
  body->SetDrag(1);
  body->SetVelocity({0, 0, 10});
  Seconds(1);
  // Each step keeps 1 - 1 × 0.02 = 0.98 of the speed, and 0.98 to the power of 50 leaves about
  // 3.64 of the 10 m/s.
  EXPECT_NEAR(body->velocity().z, 10 * std::pow(1 - 0.02f, 50), 0.05f);
}

struct ForceCase {
  ForceMode mode;
  float expected;  // velocity after one step of a 2 kg body pushed by 10 along z
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, ForceModesChangeTheVelocity) {
  // The force is given once before the body's first step, where it must be kept until that step
  // runs, and once to a body already stepped. Both must end at the same velocity.
  for (bool beforeEntering : {true, false}) {
    auto ball = Ball("ball", {0, 0, 0});
    auto body = Body(ball);
    body->SetUseGravity(false);
    body->SetMass(2);
    if (!beforeEntering) Steps(1);
    body->AddForce({0, 0, 10}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(body->velocity().z, GetParam().expected, 1e-4f) << beforeEntering;
    // No force is added for this step, so a Force of 10 must leave 0.1 and not build up to 0.2.
    Steps(1);
    EXPECT_NEAR(body->velocity().z, GetParam().expected, 1e-4f) << "a force lasts one step";
    Destroy(ball);
  }
}

// Force and Impulse are divided by the mass of 2; Force and Acceleration are scaled by the step of
// 0.02 s. That gives 0.1, 0.2, 5 and 10.
INSTANTIATE_TEST_SUITE_P(ForceModes, ForceTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 10 / 2.0f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10 * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10 / 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 10}));

TEST_F(RigidbodyTest, ABodyKeepsItsVelocityWhileDisabled) {
  auto ball = Ball("ball", {0, 0, 0});
  auto body = Body(ball);
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, 5});
  Steps(5);
  ball->SetActive(false);
  Steps(5);
  EXPECT_EQ(body->velocity(), Vector3(0, 0, 5));
  float z = ball->transform().position().z;
  ball->SetActive(true);
  Steps(5);
  // Five steps at the kept 5 m/s make 0.5; the steps spent disabled are not caught up.
  EXPECT_NEAR(ball->transform().position().z, z + 0.5f, 1e-3f);
}

}  // namespace
}  // namespace ss::test

namespace ss::test {
namespace {

using SleepTest = PhysicsTest;

TEST_F(SleepTest, ABodyAtRestFallsAsleepAndStaysWhereItLies) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto ball = Ball("ball", {0, 1, 0});
  Seconds(0.5f);
  EXPECT_FALSE(Body(ball)->IsSleeping());  // still falling or settling
  Seconds(4);
  ASSERT_TRUE(Body(ball)->IsSleeping());
  const Vector3 lying = ball->transform().position();
  EXPECT_NEAR(lying.y, 0.25f, 0.02f);
  Seconds(2);
  // Exact equality holds because a sleeping body is no longer moved at all; one that was merely
  // slow could still drift by tiny amounts.
  EXPECT_EQ(ball->transform().position(), lying);
  EXPECT_EQ(Body(ball)->velocity(), Vector3(0));
}

TEST_F(SleepTest, ASlowlyRollingBodyKeepsRolling) {
  Box("ground", {0, -0.5f, 0}, {200, 1, 200});
  auto ball = Ball("ball", {0, 0.25f, 0});
  // Angular drag would brake the roll. Without it, a solid sphere that starts out sliding settles
  // at 5/7 of its speed, about 0.21 m/s, which makes some 1.07 m in five seconds, just over the
  // bound checked below.
  Body(ball)->SetAngularDrag(0);
  Body(ball)->SetVelocity({0, 0, 0.3f});
  Seconds(5);
  EXPECT_FALSE(Body(ball)->IsSleeping());
  EXPECT_GT(ball->transform().position().z, 1);
}

TEST_F(SleepTest, ASleepingBodyWakesWhenHitAndIsToldOfTheHit) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  // A knocked-away block come to rest (balls pass through each other).
  auto sleeper = Ball("sleeper", {0, 0.25f, 0});
  sleeper->SetLayer(Layer("Block"));
  Seconds(3);
  ASSERT_TRUE(Body(sleeper)->IsSleeping());
  auto thrown = Ball("thrown", {0, 0.25f, -3});
  Body(thrown)->SetUseGravity(false);
  Body(thrown)->SetVelocity({0, 0, 8});
  // The gap closes after 2.5 m, the 3 m less two radii, or about 0.31 s; the rest of the time lets
  // the sleeper move on.
  Seconds(0.6f);
  EXPECT_FALSE(Body(sleeper)->IsSleeping());
  EXPECT_GT(sleeper->transform().position().z, 0.3f);
  // The ground appears once: waking up must not report the contact it was already resting on as a
  // new one.
  EXPECT_EQ(Probe(sleeper)->collisions, (std::vector<std::string>{"ground", "thrown"}));
}

TEST_F(SleepTest, ASleepingBodyWakesWhenMovedPushedOrGravityChanges) {
  struct Case {
    const char* what;
    std::function<void(Ref<GameObject>&)> wake;
    float expectedY;  // where it is half a second after waking, roughly
  };
  // Worked out with 0.5 × 9.81 × 0.25 = 1.23 for half a second of gravity, the expected heights
  // are about 3.77, 1.52 and 1.48.
  const std::vector<Case> cases = {
      {"moved by hand",
       [](Ref<GameObject>& b) {
         Vector3 p = b->transform().position();
         b->transform().SetPosition({p.x, 5, p.z});
       },
       5 - 0.5f * 9.81f * 0.25f},
      {"pushed",
       [](Ref<GameObject>& b) {
         Body(b)->AddForce({0, 5, 0}, ForceMode::VelocityChange);
       },
       0.25f + 5 * 0.5f - 0.5f * 9.81f * 0.25f},
      {"gravity turned upwards",
       [](Ref<GameObject>&) {
         // The ball itself is not touched here, so the change of gravity alone has to wake it.
         Physics::SetGravity({0, 9.81f, 0});
       },
       0.25f + 0.5f * 9.81f * 0.25f},
  };
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gravity is global and one case reverses it, so each case sets it afresh before its ball has
    // to settle.
    Physics::SetGravity({0, -9.81f, 0});
    auto ball = Ball("ball", {x, 0.25f, 0});
    x += 2;
    Seconds(3);
    // Asserted, not just expected: if the ball were still awake, the rest of the case would say
    // nothing about waking.
    ASSERT_TRUE(Body(ball)->IsSleeping());
    c.wake(ball);
    Seconds(0.5f);
    EXPECT_FALSE(Body(ball)->IsSleeping());
    EXPECT_NEAR(ball->transform().position().y, c.expectedY, 0.1f);
    Destroy(ball);
    Steps(1);
  }
}

}  // namespace
}  // namespace ss::test

namespace ss::test {
namespace {

using SleepTest = PhysicsTest;

TEST_F(SleepTest, ABodyAsleepOnAColliderWakesWhenTheColliderIsMovedAway) {
  struct Case {
    const char* what;
    bool immovableBody;  // the floor is a body held on every axis (a block), not a collider
  };
  for (const Case c : {Case{"static collider", false}, Case{"block held on every axis", true}}) {
    SCOPED_TRACE(c.what);
    auto floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4}, "Block");
    if (c.immovableBody)
      floor->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
    auto ball = Ball("ball", {0, 0.25f, 0});
    Seconds(3);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    // Nothing touches the ball, so losing its support is all that can wake it. Moved 10 along z,
    // the floor, 4 wide, no longer lies beneath it.
    floor->transform().SetPosition({0, -0.5f, 10});  // pulled out from under it
    Seconds(0.5f);
    EXPECT_FALSE(Body(ball)->IsSleeping());
    // Half a second of free fall from 0.25 ends near -0.98; the bound leaves room for a wake that
    // comes a few steps late.
    EXPECT_LT(ball->transform().position().y, -0.5f);
    Destroy(ball);
    Destroy(floor);
    Steps(1);
  }
}

}  // namespace
}  // namespace ss::test

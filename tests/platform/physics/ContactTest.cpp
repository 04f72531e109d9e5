/*
 * Lets small bodies fall, fly or be placed by hand in a stepped world, then checks which contact
 * callbacks came, what they carried and where the bodies ended up. A test builds its scene with
 * Box and Ball, advances it with Seconds or Steps, and reads the names and Collision records
 * gathered by the probes. Whole lists are compared, so a repeated callback fails a test just as a
 * lost one does. Hooks on the probes run test code inside a callback, which is how enabling,
 * freeing and destroying in mid-contact are tried.
 */
#include "PhysicsTestSupport.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, TriggerTellsBothSidesOnceAndLetsTheBallThrough) {
  auto basket = Box("basket", {0, 0, 0}, {2, 0.5f, 2}, "Basket", true);
  auto ball = Ball("ball", {0, 2, 0});
  Seconds(2);
  // Far below the basket, so the trigger did not hold the ball up.
  EXPECT_LT(ball->transform().position().y, -5);
  EXPECT_EQ(Probe(ball)->triggers, std::vector<std::string>{"basket"});
  EXPECT_EQ(Probe(basket)->triggers, std::vector<std::string>{"ball"});
  EXPECT_TRUE(Probe(ball)->collisions.empty());
  EXPECT_TRUE(Probe(basket)->collisions.empty());
}

TEST_F(ContactTest, ADisabledComponentIsToldAndMayEnableItself) {
  auto zone = Box("zone", {0, 0, 0}, {2, 0.5f, 2}, "DeathZone", true);
  // The hook on the next line can run only if a disabled probe is still told, so the final
  // enabled() check proves the call reached it.
  Probe(zone)->SetEnabled(false);
  Probe(zone)->onTrigger = [&](Collider&) { Probe(zone)->SetEnabled(true); };
  // The returned reference is dropped, but the scene keeps the ball, as the zone's trigger list
  // shows.
  Ball("ball", {0, 1, 0});
  Seconds(1);
  EXPECT_EQ(Probe(zone)->triggers, std::vector<std::string>{"ball"});
  EXPECT_TRUE(Probe(zone)->enabled());
}

TEST_F(ContactTest, TriggerDoesNotTellWhenNeitherSideHasABody) {
  auto zone = Box("zone", {0, 0, 0}, {2, 2, 2}, "DeathZone", true);
  // The wall reaches 0.5 from the origin and the zone 1, so they overlap from the start and the
  // silence cannot come from a miss.
  auto wall = Box("wall", {0, 0, 0}, {1, 1, 1});
  Seconds(0.2f);
  EXPECT_TRUE(Probe(zone)->triggers.empty());
  EXPECT_TRUE(Probe(wall)->triggers.empty());
}

TEST_F(ContactTest, CollisionEnterGivesTheOtherColliderBodyAndContactPoint) {
  // The centre at -0.5 plus half the height of 1 puts the top face at y = 0, which is where the
  // contact point is expected.
  auto ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto ball = Ball("ball", {1, 2, 3});
  Seconds(3);  // lands, bounces to rest, stays
  auto& seen = Probe(ball)->collisionData;
  // ASSERT and not EXPECT, because indexing an empty list on the next line would be undefined
  // behaviour.
  ASSERT_EQ(seen.size(), 1u);
  const Collision& c = seen[0];
  EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>().As<Collider>());
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_FALSE(c.rigidbody);  // a static collider
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).point.x, 1, 0.01f);
  EXPECT_NEAR(c.GetContact(0).point.y, 0, 0.07f);  // within a step's travel
  EXPECT_NEAR(c.GetContact(0).point.z, 3, 0.01f);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1, 1e-3f);  // from the ground towards the ball
  // The velocity is the one from before the bounce; read after the contact was solved, the fall
  // would already be gone from it.
  EXPECT_LT(c.relativeVelocity.y, -5);              // it was falling onto it
  // The ground is told too, with the ball's body and the normal turned round.
  auto& other = Probe(ground)->collisionData;
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].rigidbody, Body(ball));
  EXPECT_EQ(other[0].gameObject, ball);
  EXPECT_NEAR(other[0].GetContact(0).normal.y, -1, 1e-3f);
}

TEST_F(ContactTest, AKinematicBodyTouchingAStaticColliderIsNoCollision) {
  auto ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  // A ball comes to rest with its centre 0.25 above a floor, so at 0.2 this one starts about 0.05
  // deep in the ground and contact is certain.
  auto ball = Ball("ball", {0, 0.2f, 0});
  Body(ball)->SetIsKinematic(true);
  Seconds(0.2f);
  EXPECT_TRUE(Probe(ball)->collisions.empty());
  EXPECT_TRUE(Probe(ground)->collisions.empty());
}

TEST_F(ContactTest, AMovingKinematicTriggerAndAStaticColliderMeet) {
  auto wall = Box("wall", {0, 0, 3}, {4, 4, 0.5f});
  auto sweeper = Box("sweeper", {0, 0, 0}, {1, 1, 1}, "Default", true);
  // The kinematic body is what entitles this pair to trigger callbacks: two colliders with no body
  // between them stay silent even when they overlap.
  sweeper->AddComponent<Rigidbody>()->SetIsKinematic(true);
  // The sweeper goes from z = 0 to 5 in steps of 0.1. Its half depth of 0.5 and the wall's 0.25
  // make them overlap while its centre is between 2.25 and 3.75, about 15 steps, so it cannot jump
  // over the wall, and one entry in the list means the later steps add nothing.
  for (int i = 0; i < 50; ++i) {
    sweeper->transform().Translate({0, 0, 0.1f});
    Steps(1);
  }
  EXPECT_EQ(Probe(sweeper)->triggers, std::vector<std::string>{"wall"});
  EXPECT_EQ(Probe(wall)->triggers, std::vector<std::string>{"sweeper"});
}

TEST_F(ContactTest, AStaticColliderMovesWithItsObject) {
  auto ball = Ball("ball", {0, 0, 5});
  Body(ball)->SetUseGravity(false);
  auto zone = Box("zone", {0, 0, 0}, {1, 1, 1}, "Basket", true);
  Seconds(0.2f);
  EXPECT_TRUE(Probe(ball)->triggers.empty());
  zone->transform().SetPosition({0, 0, 5});
  Steps(1);
  EXPECT_EQ(Probe(ball)->triggers, std::vector<std::string>{"zone"});
  // The zone must also be gone from its old place; a collider left behind at the origin would be
  // found here.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.6f, LayerMask::GetMask({"Basket"})).size(), 0u);
}

// Colliders that stand still are not looked at each step; one that stood for a while must
// still follow when something above it in the hierarchy moves, however it is moved. Each case
// stands apart from the others along x, and its zone ends up at z = 5, where its ball waits.
TEST_F(ContactTest, AStaticColliderFollowsWhenAnObjectAboveItMoves) {
  struct Case {
    const char* how;
    Vector3 zoneInHolder;
    std::function<void(GameObject& holder, GameObject& mount)> move;
  } cases[] = {
      {"the holder is moved",
       {0, 0, 0},
       [](GameObject& holder, GameObject&) {
         holder.transform().Translate({0, 0, 5});
       }},
      {"the holder is turned a quarter about x",
       {0, 5, 0},
       [](GameObject& holder, GameObject&) {
         // A quarter turn about x carries +y onto +z, so the zone's offset of (0, 5, 0) in the
         // holder becomes (0, 0, 5) although the holder's own position stays the same.
         holder.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vector3(1, 0, 0)));
       }},
      {"the holder is put under a moved mount",
       {0, 0, 0},
       [](GameObject& holder, GameObject& mount) {
         mount.transform().SetPosition({0, 0, 5});
         // Passing false keeps the holder's local position (x, 0, 0), now measured from the mount
         // at z = 5, so the zone lands at (x, 0, 5). Keeping the world position instead would
         // leave it where it was and the case would test nothing.
         holder.transform().SetParent(&mount.transform(), false);
       }},
  };
  struct Made {
    Ref<GameObject> ball, mount, holder;
    Vector3 zoneBefore;
  };
  std::vector<Made> made;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const float x = 20.0f * static_cast<float>(i);
    Made m;
    m.ball = Ball("ball", {x, 0, 5});
    Body(m.ball)->SetUseGravity(false);
    m.mount = GameObject::Create("mount");
    m.holder = GameObject::Create("holder");
    m.holder->transform().SetPosition({x, 0, 0});
    // The holder is not turned or scaled yet, so a plain sum gives the world position: the second
    // case has x = 20 and offset (0, 5, 0), hence (20, 5, 0).
    m.zoneBefore = Vector3(x, 0, 0) + cases[i].zoneInHolder;
    auto zone = Box("zone", m.zoneBefore, {1, 1, 1}, "Basket", true);
    // Passing true keeps the zone where Box put it, so its local position becomes zoneInHolder.
    zone->transform().SetParent(&m.holder->transform(), true);
    made.push_back(m);
  }
  Seconds(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].how);
    // Checked before the move, since a trigger that had already come would make the later check
    // pass for the wrong reason.
    ASSERT_TRUE(Probe(made[i].ball)->triggers.empty());
    cases[i].move(*made[i].holder, *made[i].mount);
  }
  // A single step serves all the cases: a collider that followed a step late would fail.
  Steps(1);
  const uint32_t baskets = LayerMask::GetMask({"Basket"});
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].how);
    EXPECT_EQ(Probe(made[i].ball)->triggers, std::vector<std::string>{"zone"});
    EXPECT_EQ(Physics::OverlapSphere(made[i].zoneBefore, 0.6f, baskets).size(), 0u);
  }
}

TEST_F(ContactTest, ABlockThatCannotMoveIsMetWhereItIsPutByHand) {
  auto block = Box("block", {0, 0, 3}, {1, 1, 1}, "Block");
  block->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
  Seconds(3);  // long enough for any body at rest to settle
  block->transform().SetPosition({0, 0, 8});
  Steps(1);
  const uint32_t blocks = LayerMask::GetMask({"Block"});
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.6f, blocks).size(), 0u);
  ASSERT_EQ(Physics::OverlapSphere({0, 0, 8}, 0.6f, blocks).size(), 1u);
  // The ball starts between the block's old place, whose far face was at z = 3.5, and its new near
  // face at 7.5, and flies away from the old one. Only a block met at the new place can give the
  // collision.
  auto ball = Ball("ball", {0, 0, 5});
  Body(ball)->SetUseGravity(false);
  Body(ball)->SetVelocity({0, 0, 5});
  Seconds(1);
  EXPECT_EQ(Probe(ball)->collisions, std::vector<std::string>{"block"});
  EXPECT_NEAR(block->transform().position().z, 8, 1e-4f) << "still held on every axis";
}

TEST_F(ContactTest, AFrozenBlockHoldsAgainstABallAndFallsOnceFreed) {
  auto block = Box("block", {0, 0, 3}, {1, 1, 1}, "Block");
  auto body = block->AddComponent<Rigidbody>();
  body->SetConstraints(RigidbodyConstraints::FreezeAll);
  auto ball = Ball("ball", {0, 0, 0});
  Body(ball)->SetUseGravity(false);
  // The near face is at z = 2.5, so a ball of radius 0.25 has 2.25 to travel and hits after about
  // 0.45 seconds, well within the second that follows.
  Body(ball)->SetVelocity({0, 0, 5});
  Seconds(1);
  EXPECT_EQ(Probe(ball)->collisions, std::vector<std::string>{"block"});
  EXPECT_LT(ball->transform().position().z, 2.6f) << "the ball does not pass through";
  EXPECT_NEAR(block->transform().position().z, 3, 1e-4f) << "the block gives no way";
  EXPECT_NEAR(block->transform().position().y, 0, 1e-4f) << "nor does it fall";
  // The block has stood still for a second, so lifting the constraints must be enough to set it
  // falling, without a push or a new contact.
  body->SetConstraints(RigidbodyConstraints::None);
  Seconds(1);
  EXPECT_LT(block->transform().position().y, -2) << "freed, it falls under gravity";
}

TEST_F(ContactTest, IgnoredLayerPairsPassThroughEachOtherWithoutACallback) {
  // The shipped settings: balls never touch balls.
  auto lower = Ball("lower", {0, 0, 0});
  Body(lower)->SetIsKinematic(true);
  // The wider radius puts the lower ball squarely in the path of the upper one, and being
  // kinematic it stays there instead of falling along with it.
  lower->GetComponent<SphereCollider>()->SetRadius(1);
  auto upper = Ball("upper", {0, 3, 0});
  Seconds(1);
  EXPECT_LT(upper->transform().position().y, -1);
  EXPECT_TRUE(Probe(upper)->collisions.empty());
  EXPECT_TRUE(Probe(upper)->triggers.empty());
  // Switched at run time for another pair, a trigger included.
  int ball = Layer("Ball"), basket = Layer("Basket");
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(ball, basket));
  Physics::IgnoreLayerCollision(ball, basket);
  // Asked with the layers the other way round, because the setting belongs to the pair and not to
  // an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(basket, ball));
  auto net = Box("net", {0, -8, 0}, {4, 1, 4}, "Basket", true);
  Seconds(1);
  // The net's underside is at -8.5, so below -9 the ball's centre has passed right through it.
  EXPECT_LT(upper->transform().position().y, -9);
  EXPECT_TRUE(Probe(net)->triggers.empty());
  // The false argument lets the pair meet again. The ground below is on the same Basket layer as
  // the net, so its collision shows the switch worked.
  Physics::IgnoreLayerCollision(ball, basket, false);
  auto ground = Box("ground", {0, -32, 0}, {4, 4, 4}, "Basket");
  Seconds(2);
  EXPECT_EQ(Probe(upper)->collisions, std::vector<std::string>{"ground"});
}

TEST_F(ContactTest, ChangingAnObjectsLayerRefiltersItsPairs) {
  auto ball = Ball("ball", {0, 1, 0});
  auto floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4}, "Ball");  // balls pass balls
  Seconds(0.5f);
  EXPECT_LT(ball->transform().position().y, 0);
  // Height and speed are both reset, so the second fall starts from rest as the first did and only
  // the layer differs.
  ball->transform().SetPosition({0, 1, 0});
  Body(ball)->SetVelocity({0, 0, 0});
  // Both colliders are already in the world under the old layer; the change must reach them there,
  // or the ball would fall through again.
  floor->SetLayer(Layer("Ground"));
  Seconds(1);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
  EXPECT_EQ(Probe(ball)->collisions, std::vector<std::string>{"floor"});
}

TEST_F(ContactTest, ACallbackMayFreeAFrozenBlockAndSendItOff) {
  // As a thrown ball does to a block: free it, push it at ten times its own speed, let it go.
  auto block = Box("block", {0, 0, 3}, {1, 1, 1}, "Block");
  block->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
  auto ball = Ball("ball", {0, 0, 0});
  Body(ball)->SetUseGravity(false);
  Body(ball)->SetVelocity({0, 0, 5});
  Probe(ball)->onCollision = [&](const Collision& c) {
    // ASSERT returns from this lambda only, so a failure here skips the rest of the callback while
    // the test goes on.
    ASSERT_TRUE(c.rigidbody);
    c.rigidbody->SetConstraints(RigidbodyConstraints::None);
    c.rigidbody->SetVelocity({0, 0, 20});
    // The hit comes at about 0.45 seconds. At 0.8 the block still exists and has flown for about
    // 0.35, and at 1.8 the one second delay is over and the reference tests false.
    Destroy(c.gameObject, 1.0f);
    // Removes the component whose own hook is running, not the ball. Probe(ball) must not be used
    // after this.
    Destroy(Ref<Component>(Probe(ball)));
  };
  Seconds(0.3f);
  EXPECT_NEAR(block->transform().position().z, 3, 1e-4f) << "frozen until hit";
  Seconds(0.5f);
  ASSERT_TRUE(block);
  EXPECT_GT(block->transform().position().z, 4);
  Seconds(1);
  EXPECT_FALSE(block);
}

TEST_F(ContactTest, ATriggerOnABodyMovesWithItAndPushesNothing) {
  auto ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto ball = Ball("ball", {0, 3, 0});
  auto sensor = ball->AddComponent<SphereCollider>();
  // The sensor touches the ground when the ball's centre is at 1 and the solid sphere when it is
  // at 0.25. The bounds 0.6 and 0.4 below lie between the two, with room for the distance fallen
  // in one step.
  sensor->SetRadius(1);
  sensor->SetIsTrigger(true);
  std::vector<float> heights;  // of the ball when each callback came
  Probe(ball)->onTrigger = [&](Collider&) { heights.push_back(ball->transform().position().y); };
  Probe(ball)->onCollision = [&](const Collision&) {
    heights.push_back(ball->transform().position().y);
  };
  Seconds(3);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);  // the solid sphere rests
  // The two spheres on the ball overlap each other the whole time, yet only the ground is listed:
  // colliders of one object do not report each other.
  EXPECT_EQ(Probe(ball)->triggers, std::vector<std::string>{"ground"});
  EXPECT_EQ(Probe(ball)->collisions, std::vector<std::string>{"ground"});
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_GT(heights[0], 0.6f);  // the wide sensor met the ground first
  EXPECT_LT(heights[1], 0.4f);
}

TEST_F(ContactTest, ABodyWithoutCollidersFallsThroughEverything) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto dust = GameObject::Create("dust");
  dust->transform().SetPosition({0, 1, 0});
  dust->AddComponent<Rigidbody>();
  // Added by hand because this object is not made by Box or Ball, and Probe(dust) below needs it.
  dust->AddComponent<ContactProbe>();
  Seconds(1);
  EXPECT_LT(dust->transform().position().y, -2);
  EXPECT_TRUE(Probe(dust)->collisions.empty());
  EXPECT_TRUE(Physics::OverlapSphere(dust->transform().position(), 1).empty());
}

TEST_F(ContactTest, DestroyingObjectsMidContactIsSafe) {
  auto ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<Ref<GameObject>> balls;
  for (int i = 0; i < 4; ++i) balls.push_back(Ball("ball" + std::to_string(i), {i * 1.0f, 1, 0}));
  // One destroys itself when it lands, one destroys the ground under the others at once.
  Probe(balls[0])->onCollision = [&](const Collision&) { Destroy(balls[0]); };
  // The balls start at one height and so land in the same step, which means the ground may vanish
  // while contacts of the others are still to be told.
  Probe(balls[1])->onCollision = [&](const Collision& c) {
    // This ball later lands on the floor too; without the test it would destroy the floor as well
    // and spawn a second object.
    if (c.gameObject != ground) return;
    runtime().scene().DestroyImmediate(*c.gameObject);
    auto extra = GameObject::Create("spawned");
    extra->AddComponent<SphereCollider>();
    extra->AddComponent<Rigidbody>();
  };
  Seconds(1);
  EXPECT_FALSE(balls[0]);
  EXPECT_FALSE(ground);
  // On the ground they would have stopped at 0.25, so this height shows that they fell on after it
  // was gone.
  for (int i = 1; i < 4; ++i) EXPECT_LT(balls[i]->transform().position().y, -0.5f) << i;
  // Destroying a body resting on a live collider, and the collider under a resting body.
  auto floor = Box("floor", {0, -20.5f, 0}, {20, 1, 20});
  Seconds(3);
  Destroy(balls[2]);
  Destroy(floor);
  Seconds(1);
  // The floor spans -21 to -20, so the last ball, at rest until then, has started to fall again
  // and is past it.
  EXPECT_LT(balls[3]->transform().position().y, -21);
  EXPECT_EQ(PhysicsWorld::Get().objectCount(), 3);  // balls 1 and 3, and the spawned one
}

}  // namespace
}  // namespace ss::test

/*
 * Loads physics and render components from a JSON template, and copies a live object, then steps
 * the world to show that the results really simulate. The first test registers the text, loads it
 * as a prefab, instantiates it, compares the fields and lets the ball fall. The second does the
 * same for an object already in the world, whose copy must keep the settings but move by itself.
 */
#include "PhysicsTestSupport.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/render/MeshRenderer.h"

namespace ss::test {
namespace {

// A ball over a basket with a solid rim, written as the level's templates are.
constexpr const char* kCourt = R"({
  "name": "Court",
  "children": [
    {"name": "Ball", "layer": 9, "transform": {"position": {"x": 0, "y": 3, "z": 0}},
     "components": [
       {"type": "SphereCollider", "radius": 0.2},
       {"type": "Rigidbody", "mass": 2, "drag": 0.5, "useGravity": true, "constraints": 2,
        "interpolation": 1, "collisionDetectionMode": 2},
       {"type": "MeshRenderer", "shape": 1, "material": {"color": {"r": 1, "g": 0.5, "b": 0, "a": 1},
        "texture": "Game/Textures/Ball"}}]},
    {"name": "Basket", "layer": 10,
     "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": {"x": 1, "y": 0.2, "z": 1}},
       {"type": "BoxCollider", "center": {"x": 0, "y": -1, "z": 0}, "size": {"x": 2, "y": 0.2, "z": 2}},
       {"type": "MeshRenderer", "shape": 3, "tubeRadius": 0.05}]}
  ]})";

using PhysicsPrefabTest = PhysicsTest;

TEST_F(PhysicsPrefabTest, CollidersBodyAndRendererLoadFromAPrefab) {
  // The text must be registered under this path before LoadPrefab asks for it.
  Resources::AddText("Test/Court", kCourt);
  auto prefab = Resources::LoadPrefab("Test/Court");
  ASSERT_TRUE(prefab);
  auto court = Instantiate(*prefab);
  ASSERT_TRUE(court);
  auto& ball = court->transform().Find("Ball")->gameObject();
  auto& basket = court->transform().Find("Basket")->gameObject();
  auto body = ball.GetComponent<Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->mass(), 2);
  EXPECT_EQ(body->drag(), 0.5f);
  // The template stores enums as numbers: 2 loads as FreezePositionX here, so renumbering an enum
  // would change what existing templates mean. The ball can still fall, since only x is held.
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionX);
  EXPECT_EQ(body->interpolation(), RigidbodyInterpolation::Interpolate);
  EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
  EXPECT_EQ(ball.GetComponent<SphereCollider>()->radius(), 0.2f);
  auto look = ball.GetComponent<MeshRenderer>();
  ASSERT_TRUE(look);
  EXPECT_EQ(look->shape, PrimitiveShape::Sphere);
  EXPECT_EQ(look->material.color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(look->material.texture, "Game/Textures/Ball");
  auto boxes = basket.GetComponents<BoxCollider>();
  // Both boxes sit on one object and are told apart by template order: the trigger first, then the
  // solid rim. The size is asserted before boxes[1] is read.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0]->isTrigger());
  EXPECT_EQ(boxes[1]->center(), Vector3(0, -1, 0));
  EXPECT_EQ(basket.GetComponent<MeshRenderer>()->shape, PrimitiveShape::Torus);

  // The copy plays: the ball drops through the trigger onto the rim below it.
  ball.AddComponent<ContactProbe>();
  Seconds(3);
  auto probe = ball.GetComponent<ContactProbe>();
  // The same name is expected in both lists because the trigger and the rim belong to the one
  // Basket object.
  EXPECT_EQ(probe->triggers, std::vector<std::string>{"Basket"});
  EXPECT_EQ(probe->collisions, std::vector<std::string>{"Basket"});
  // The rim's centre at -1 plus half its height of 0.2 puts its top at -0.9, and the ball's radius
  // of 0.2 makes the resting height -0.7.
  EXPECT_NEAR(ball.transform().position().y, -0.9f + 0.2f, 0.03f);
  EXPECT_FALSE(log_.Contains("not registered"));
}

TEST_F(PhysicsPrefabTest, ACopyOfALiveBodyIsABodyOfItsOwn) {
  auto original = Ball("ball", {0, 0, 0});
  Body(original)->SetUseGravity(false);
  Body(original)->SetMass(3);
  // A step is run first so that the original is already simulated when it is copied.
  Steps(1);
  auto copy = Instantiate(original);
  ASSERT_TRUE(copy);
  // The copy is moved away before the next step, so the two do not start it in the same place.
  copy->transform().SetPosition({0, 0, 5});
  EXPECT_EQ(Body(copy)->mass(), 3);
  EXPECT_FALSE(Body(copy)->useGravity());
  Body(copy)->SetVelocity({0, 0, 1});
  Seconds(1);
  // An exact comparison: the speed given to the copy must not reach the original at all. The copy
  // covers 1 unit in the second, from 5 to 6.
  EXPECT_EQ(original->transform().position(), Vector3(0, 0, 0));
  EXPECT_NEAR(copy->transform().position().z, 6, 1e-3f);
}

}  // namespace
}  // namespace ss::test

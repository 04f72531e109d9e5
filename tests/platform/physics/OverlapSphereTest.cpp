/*
 * Asks which colliders a sphere touches and checks the answer against distance, layer mask,
 * enabled state and the exact collider on an object. Names reduces the hits to sorted object
 * names, while the last test compares the collider references themselves. Several queries come
 * directly after a change with no step between, so the query must see the current state by itself.
 */
#include "PhysicsTestSupport.h"

namespace ss::test {
namespace {

class OverlapSphereTest : public PhysicsTest {
 protected:
  // Sorting makes the comparison independent of the order of the hits. Duplicates stay in, so a
  // collider found twice still fails.
  static std::vector<std::string> Names(const std::vector<Ref<Collider>>& hits) {
    std::vector<std::string> names;
    for (auto& c : hits) names.push_back(c->gameObject().name());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(OverlapSphereTest, FindsCollidersInRangeOnTheMaskedLayers) {
  // Made this frame: the query sees them before any step.
  Box("near block", {1.2f, 0, 0}, {1, 1, 1}, "Block");
  Box("edge block", {0, 2.45f, 0}, {1, 1, 1}, "Block");  // its face 1.95 away
  Box("far block", {0, 0, 2.6f}, {1, 1, 1}, "Block");    // its face 2.1 away
  Box("near ground", {-1, 0, 0}, {1, 1, 1}, "Ground");
  Box("near zone", {0, -1, 0}, {1, 1, 1}, "DeathZone", true);
  Ball("ball", {0.5f, 0.5f, 0.5f});
  struct Case {
    std::vector<std::string> layers;
    std::vector<std::string> expected;
  } cases[] = {
      {{"Block"}, {"edge block", "near block"}},
      {{"Block", "Ground"}, {"edge block", "near block", "near ground"}},
      {{"DeathZone", "Ball"}, {"ball", "near zone"}},
      {{"Glass"}, {}},
  };
  // The list form gives the same into a list kept from one query to the next.
  std::vector<Ref<Collider>> kept;
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2, LayerMask::GetMask(c.layers))), c.expected)
        << c.layers[0];
    // The list still holds the hits of the case before. The Glass case expects nothing, so
    // leftovers from the query before it would show up.
    Physics::OverlapSphere({0, 0, 0}, 2, LayerMask::GetMask(c.layers), kept);
    EXPECT_EQ(Names(kept), c.expected) << c.layers[0] << " into a kept list";
  }
  // With no mask given, all but the far block are found, the trigger zone included; a mask of 0 on
  // the next line selects no layer at all.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2).size(), 5u);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, 0).size(), 0u);
}

TEST_F(OverlapSphereTest, SkipsDisabledAndDestroyedColliders) {
  auto a = Box("a", {0, 0, 0}, {1, 1, 1}, "Block");
  auto b = Box("b", {0.5f, 0, 0}, {1, 1, 1}, "Block");
  auto c = Box("c", {-0.5f, 0, 0}, {1, 1, 1}, "Block");
  Steps(1);
  // Three ways to leave the query: the component switched off, its whole object made inactive, and
  // the object destroyed.
  a->GetComponent<BoxCollider>()->SetEnabled(false);
  b->SetActive(false);
  Destroy(c);
  Steps(1);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  // No step follows, so switching the collider on must take effect for the very next query.
  a->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), std::vector<std::string>{"a"});
}

TEST_F(OverlapSphereTest, NamesTheColliderThatIsHitOnAnObjectWithSeveral) {
  auto go = GameObject::Create("block");
  go->SetLayer(Layer("Block"));
  go->AddComponent<Rigidbody>()->SetUseGravity(false);
  auto left = go->AddComponent<BoxCollider>();
  left->SetCenter({-3, 0, 0});
  auto right = go->AddComponent<SphereCollider>();
  right->SetCenter({3, 0, 0});
  // The query's centre lies 0.8 above the sphere's centre and reaches 0.5, so the two touch only
  // at their edges, while the box is 6 units away along x.
  auto hits = Physics::OverlapSphere({3, 0.8f, 0}, 0.5f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], right.As<Collider>());
  hits = Physics::OverlapSphere({-3, 0, 0}, 0.1f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], left.As<Collider>());
}

}  // namespace
}  // namespace ss::test

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <atomic>
#include <thread>

#include "TestRuntime.h"
#include "platform/core/Transform.h"

namespace ss::test {
namespace {

bool Near(Vector3 a, Vector3 b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class TransformTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
};

TEST_F(TransformTest, WorldPlacementFollowsTheParentChain) {
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetParent(&parent->transform(), false);
  child->transform().SetLocalPosition({0, 0, 1});
  // A quarter turn about y takes +z to +x; the parent's scale doubles the offset.
  EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOnlyWhenAsked) {
  auto parent = GameObject::Create("p");
  parent->transform().SetLocalPosition({5, 5, 5});
  auto kept = GameObject::Create("kept");
  kept->transform().SetLocalPosition({1, 2, 3});
  kept->transform().SetParent(&parent->transform(), true);
  EXPECT_TRUE(Near(kept->transform().position(), {1, 2, 3}));
  EXPECT_TRUE(Near(kept->transform().localPosition(), {-4, -3, -2}));
  auto moved = GameObject::Create("moved");
  moved->transform().SetLocalPosition({1, 2, 3});
  moved->transform().SetParent(&parent->transform(), false);
  EXPECT_TRUE(Near(moved->transform().position(), {6, 7, 8}));
}

TEST_F(TransformTest, SiblingOrderAndCycles) {
  auto parent = GameObject::Create("p");
  std::vector<Ref<GameObject>> kids;
  for (const char* n : {"a", "b", "c"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform().SetParent(&parent->transform());
  }
  kids[0]->transform().SetAsLastSibling();
  EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name(), "b");
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 2);
  kids[0]->transform().SetSiblingIndex(-5);
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 0);
  // A parent cannot become its own child's child.
  parent->transform().SetParent(&kids[1]->transform());
  EXPECT_EQ(parent->transform().parent(), nullptr);
  EXPECT_EQ(parent->transform().Find("c"), &kids[2]->transform());
  EXPECT_EQ(parent->transform().Find("c/none"), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  auto go = GameObject::Create("eye");
  go->transform().SetPosition({0, 0, 0});
  for (Vector3 target : {Vector3(0, 0, 5), Vector3(3, 0, 0), Vector3(1, 1, -1), Vector3(0, 4, 0)}) {
    go->transform().LookAt(target);
    EXPECT_TRUE(Near(go->transform().forward(), glm::normalize(target)))
        << target.x << target.y << target.z;
  }
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivatesTheObject) {
  auto parent = GameObject::Create("p");
  parent->SetActive(false);
  auto child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST(LogTest, HandlersMayComeAndGoWhileOtherThreadsWrite) {
  std::atomic<int> seen{0};
  Log::SetStderr(false);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([] {
      for (int i = 0; i < 500; ++i) Log::Info("line");
    });
  for (int i = 0; i < 200; ++i) {
    int id = Log::AddHandler([&](LogLevel, const std::string&) { ++seen; });
    Log::RemoveHandler(id);
  }
  int kept = Log::AddHandler([&](LogLevel, const std::string&) { ++seen; });
  for (auto& w : writers) w.join();
  int before = seen;
  Log::Warning("after");
  EXPECT_EQ(seen, before + 1);
  Log::RemoveHandler(kept);
  Log::Warning("removed");
  EXPECT_EQ(seen, before + 1);
}

}  // namespace
}  // namespace ss::test

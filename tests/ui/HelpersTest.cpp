/*
 * Exercises the transform, game object and debug-text helpers. TransformExTest builds a parent
 * with named children in a test runtime and reads the names back, so a test can check what a
 * helper leaves in the hierarchy at once and what one more frame changes. The DebugEx test needs
 * no runtime: it formats plain values and two small records that hand their members to a visitor.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Camera.h"
#include "ui/DebugEx.h"
#include "ui/GameObjectEx.h"
#include "ui/TransformEx.h"

namespace ss::test {
namespace {

class TransformExTest : public RuntimeTest {
 protected:
  // Starts the runtime before it creates anything, which also lets a test call this again after
  // resetting runtime_. Children are named c0 upwards in sibling order.
  Ref<GameObject> ParentWithChildren(int n) {
    runtime();
    auto parent = GameObject::Create("Parent");
    for (int i = 0; i < n; ++i)
      GameObject::Create("c" + std::to_string(i))->transform().SetParent(&parent->transform());
    return parent;
  }
  std::vector<std::string> Names(const Ref<GameObject>& parent) {
    std::vector<std::string> names;
    for (Transform* t : parent->transform().children()) names.push_back(t->gameObject().name());
    return names;
  }
};

TEST_F(TransformExTest, RemoveChildrenCounts) {
  struct Case {
    int start, count;
    std::vector<std::string> left;
  };
  // A count of -1 removes everything from start on, a count past the end stops at the last child
  // and a start past the end removes nothing. {1, 2} takes c1 and c2, leaving c0 and c3.
  for (const Case& c :
       {Case{0, 0, {"c0", "c1", "c2", "c3"}}, Case{1, -1, {"c0"}}, Case{1, 2, {"c0", "c3"}},
        Case{3, 5, {"c0", "c1", "c2"}}, Case{0, -1, {}}, Case{9, 1, {"c0", "c1", "c2", "c3"}}}) {
    // A fresh runtime per case keeps the root count below to this case's objects.
    runtime_.reset();
    auto parent = ParentWithChildren(4);
    auto& returned = TransformEx::RemoveChildren(parent->transform(), c.start, c.count);
    EXPECT_EQ(&returned, &parent->transform());
    EXPECT_EQ(Names(parent), c.left) << c.start << " " << c.count;  // detached at once
    RunFrames(1);
    EXPECT_EQ(runtime().scene().roots().size(), 1u);  // removed children are destroyed
  }
}

TEST_F(TransformExTest, DestroyNowDetachesAndDeactivatesAtOnce) {
  auto parent = ParentWithChildren(1);
  // The Ref keeps the child reachable once it has left the parent, and turns false when the frame
  // has destroyed it.
  Ref<GameObject> child(parent->transform().GetChild(0)->gameObject());
  TransformEx::DestroyNow(child->transform());
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_FALSE(child->activeSelf());
  RunFrames(1);
  EXPECT_FALSE(child);
}

TEST_F(TransformExTest, GetChildFindsTheComponentOnThatChild) {
  auto parent = ParentWithChildren(2);
  EXPECT_TRUE(TransformEx::GetChild<Transform>(parent->transform(), 1));
  // Index 2 is one past the last child and gives an empty result; below, child 0 exists but has no
  // Camera.
  EXPECT_FALSE(TransformEx::GetChild<Transform>(parent->transform(), 2));
  EXPECT_FALSE(TransformEx::GetChild<Camera>(parent->transform(), 0));
}

TEST_F(TransformExTest, CloneKeepsNameParentAndPlacement) {
  auto parent = ParentWithChildren(1);
  Transform* original = parent->transform().GetChild(0);
  original->SetLocalPosition({1, 2, 3});
  original->SetLocalScale({2, 2, 2});
  auto copy = GameObjectEx::Clone(Ref<GameObject>(original->gameObject()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "c0");
  EXPECT_EQ(copy->transform().parent(), &parent->transform());
  EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy->transform().localScale(), Vector3(2, 2, 2));
  auto loose = GameObjectEx::Clone(Ref<GameObject>(original->gameObject()), false, false);
  EXPECT_EQ(loose->transform().parent(), nullptr);
}

struct Inner {
  int x = 1;
  template <class V>
  void Fields(V& v) {
    v("x", x);
  }
};
enum class Mood { Calm, Angry };
struct Outer {
  std::string label = "hi";
  Mood mood = Mood::Angry;
  std::vector<int> list{1, 2};
  Inner inner;
  // The order of these calls is the order of the fields in the dump.
  template <class V>
  void Fields(V& v) {
    v("label", label);
    v("mood", mood);
    v("list", list);
    v("inner", inner);
  }
};

TEST(DebugExTest, DumpsValuesCollectionsAndRecordsToTheGivenDepth) {
  EXPECT_EQ(DebugEx::GetStringDebug(42), "[42]");
  EXPECT_EQ(DebugEx::GetStringDebug(std::string("text")), "[text]");
  EXPECT_EQ(DebugEx::GetStringDebug(static_cast<Inner*>(nullptr)), "[null]");
  EXPECT_EQ(DebugEx::GetStringDebug(std::vector<int>{3, 4}), "{[3], [4]}");
  // Depth 1 covers Outer's own fields and depth 2 those of inner. The list shows its elements at
  // either depth, and Angry prints as its number, 1.
  EXPECT_EQ(DebugEx::GetStringDebug(Outer{}, DebugEx::Field, 2),
            "{label: [hi], mood: [1], list: {[1], [2]}, inner: {x: [1]}}");
  EXPECT_EQ(DebugEx::GetStringDebug(Outer{}, DebugEx::Field, 1),
            "{label: [hi], mood: [1], list: {[1], [2]}, inner: {}}");
  EXPECT_EQ(DebugEx::GetStringDebug(Outer{}, DebugEx::Property, 2), "{}");
  std::vector<int> many(40, 7);
  EXPECT_EQ(DebugEx::GetStringDebug(many).front(), '\n');
}

}  // namespace
}  // namespace ss::test

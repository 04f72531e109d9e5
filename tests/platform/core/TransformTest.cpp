/*
 * Checks that a transform's world placement always agrees with its local values and its parent
 * chain, and that watched transforms report their moves to a pose log. Small tests work with
 * placements that can be computed by hand, while a long random run compares the world values with
 * an independent recomputation after each change. Reading a world value before changing an
 * ancestor matters in these tests, since only then can an outdated kept value show up. A last
 * test, unrelated to transforms, adds and removes log handlers while other threads write.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/Transform.h"

namespace ss::test {
namespace {

// Compares each component with an absolute tolerance of 1e-4, for results that went through sines,
// cosines or square roots. 12.00005 passes for 12, 12.001 does not. Tests that need exact values
// use EXPECT_EQ instead.
bool Near(Vector3 a, Vector3 b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class TransformTest : public RuntimeTest {
 protected:
  // The tests create objects straight away, so the runtime is set up before each of them.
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
  // forward is a pure direction: it stays at length 1 although the parent's scale is 2.
  EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
  // The way back undoes the steps in reverse: less the position (2, 0, 0), turned back (0, 0, 2),
  // halved (0, 0, 1).
  EXPECT_TRUE(Near(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOnlyWhenAsked) {
  auto parent = GameObject::Create("p");
  parent->transform().SetLocalPosition({5, 5, 5});
  auto kept = GameObject::Create("kept");
  kept->transform().SetLocalPosition({1, 2, 3});
  kept->transform().SetParent(&parent->transform(), true);
  EXPECT_TRUE(Near(kept->transform().position(), {1, 2, 3}));
  // The local position takes up the difference: (1, 2, 3) - (5, 5, 5) = (-4, -3, -2).
  EXPECT_TRUE(Near(kept->transform().localPosition(), {-4, -3, -2}));
  auto moved = GameObject::Create("moved");
  moved->transform().SetLocalPosition({1, 2, 3});
  moved->transform().SetParent(&parent->transform(), false);
  // Here the local position is left alone and the world position shifts by the parent's (5, 5, 5).
  EXPECT_TRUE(Near(moved->transform().position(), {6, 7, 8}));
}

TEST_F(TransformTest, SiblingOrderAndCycles) {
  auto parent = GameObject::Create("p");
  std::vector<Ref<GameObject>> kids;
  for (const char* n : {"a", "b", "c"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform().SetParent(&parent->transform());
  }
  // The order goes from a, b, c to b, c, a, so b is now child 0 and a has index 2.
  kids[0]->transform().SetAsLastSibling();
  EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name(), "b");
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 2);
  // An index below the range is clamped to 0, which puts a back in front.
  kids[0]->transform().SetSiblingIndex(-5);
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 0);
  // A parent cannot become its own child's child.
  parent->transform().SetParent(&kids[1]->transform());
  // The refused call leaves the hierarchy as it was, with the parent still at the top and its
  // children still found by name.
  EXPECT_EQ(parent->transform().parent(), nullptr);
  EXPECT_EQ(parent->transform().Find("c"), &kids[2]->transform());
  // The slash separates levels: c is found, but it has no child called none, so the whole path
  // gives null.
  EXPECT_EQ(parent->transform().Find("c/none"), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  auto go = GameObject::Create("eye");
  go->transform().SetPosition({0, 0, 0});
  // The eye is at the origin, so the normalized target is the expected direction. The last target
  // lies straight up, where forward is parallel to the y axis and a cross product of the two is
  // zero, so it needs a valid rotation of its own.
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
  // The child's own active flag was never touched; it is inactive only through its parent, which
  // is why detaching it is enough to bring it back.
  EXPECT_FALSE(child->activeInHierarchy());
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy());
}

// World values as they follow from the local ones, worked out afresh every time: what a
// transform keeps between changes must always equal this, to the bit.
Matrix4 FreshMatrix(const Transform& t) {
  // Read from right to left: a point is scaled, then rotated, then moved. Float products depend on
  // order and grouping, so this expression has to stay as it is for the comparison to the bit to
  // hold.
  Matrix4 local = glm::translate(Matrix4(1), t.localPosition()) * glm::toMat4(t.localRotation()) *
                  glm::scale(Matrix4(1), t.localScale());
  // The parent's complete matrix is built first and multiplied from the left, so the products are
  // grouped from the root downwards.
  return t.parent() ? FreshMatrix(*t.parent()) * local : local;
}
Quaternion FreshRotation(const Transform& t) {
  // Rotations are chained without regard to scale, parent on the left, so the child's own turn is
  // applied first.
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
Vector3 FreshScale(const Transform& t) {
  // Multiplies scales component by component and ignores rotation: (2, 1, 1) over (3, 1, 1) gives
  // (6, 1, 1), however the child is turned.
  return t.parent() ? FreshScale(*t.parent()) * t.localScale() : t.localScale();
}

// A small forest changed in every way a transform can change, in a seeded random order;
// after each change every transform's world values are checked against the fresh ones.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeOfTheTransformOrItsAncestors) {
  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < 7; ++i) objects.push_back(GameObject::Create("t" + std::to_string(i)));
  auto at = [&](int i) -> Transform& { return objects[static_cast<size_t>(i)]->transform(); };
  // A chain 0-1-2-3 and a chain 4-5, with 6 alone.
  for (int i = 1; i < 4; ++i) at(i).SetParent(&at(i - 1), false);
  at(5).SetParent(&at(4), false);

  // The same seed gives the same sequence from std::mt19937, so a failing step comes up again on
  // the next run.
  std::mt19937 random(7);
  auto pick = [&] { return static_cast<int>(random() % objects.size()); };
  // Gives -5 to 4.95 in steps of 0.05. The inner cast comes before the subtraction because the
  // engine's values are unsigned: 30 - 100 has to be -70, and so -3.5, not a huge wrapped number.
  auto number = [&] { return static_cast<float>(static_cast<int>(random() % 200) - 100) * 0.05f; };
  auto vec = [&] { return Vector3(number(), number(), number()); };
  // A failed ASSERT returns from this lambda only, which is why it returns nothing; the steps
  // after it still run.
  auto check = [&](int step, const std::string& change) {
    // At step 3 the order is 3, 4, 5, 6, 0, 1, 2, so in the starting chain the deepest transform
    // is asked before its ancestors.
    for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
      // Asked in a varying order, so values kept by an ancestor are used and reused.
      const Transform& t = at((i + step) % static_cast<int>(objects.size()));
      SCOPED_TRACE("step " + std::to_string(step) + " (" + change + "), " + t.name());
      ASSERT_EQ(t.localToWorldMatrix(), FreshMatrix(t));
      // Must be the inverse of the whole world matrix. A product of separately inverted local
      // matrices could differ in the last bits and fail here.
      ASSERT_EQ(t.worldToLocalMatrix(), glm::inverse(FreshMatrix(t)));
      ASSERT_EQ(t.rotation(), FreshRotation(t));
      ASSERT_EQ(t.lossyScale(), FreshScale(t));
      // A position goes through the parent's matrix alone; the transform's own rotation and scale
      // have no part in it.
      ASSERT_EQ(t.position(),
                t.parent() ? Vector3(FreshMatrix(*t.parent()) * Vector4(t.localPosition(), 1))
                           : t.localPosition());
    }
  };
  // Besides checking the start, this reads every world value once, so the first change already
  // meets values that were kept.
  check(0, "start");
  for (int step = 1; step <= 400; ++step) {
    Transform& t = at(pick());
    std::string change;
    switch (random() % 10) {
      case 0:
        t.SetLocalPosition(vec()), change = "local position";
        break;
      case 1:
        // The factor 30 spreads the angles over -150 to 148.5 degrees.
        t.SetLocalRotation(EulerDegrees(vec() * 30.0f)), change = "local rotation";
        break;
      case 2:
        // Adding 6 keeps each factor between 1 and 10.95. A zero scale would leave the matrix
        // without an inverse.
        t.SetLocalScale(vec() + Vector3(6)), change = "local scale";
        break;
      case 3:
        t.SetPosition(vec()), change = "position";
        break;
      case 4:
        t.SetRotation(EulerDegrees(vec() * 30.0f)), change = "rotation";
        break;
      case 5:
        t.SetLocalEulerAngles(vec() * 30.0f), change = "local angles";
        break;
      case 6:
        t.LookAt(vec()), change = "look at";
        break;
      case 7:
        // Source and target may be the same transform, so copying onto itself is covered too.
        t.CopyFrom(at(pick())), change = "copy";
        break;
      case 8: {
        // May be t itself or one of its descendants; such a cycle must leave the world values
        // right as well.
        const int to = pick();
        // Re-parenting under any other transform (a cycle is refused) or to the top.
        t.SetParent(random() % 4 == 0 ? nullptr : &at(to), random() % 2 == 0);
        change = "parent";
        break;
      }
      default:
        t.Translate(vec()), change = "translate";
        break;
    }
    check(step, change);
  }
}

TEST_F(TransformTest, AChildFollowsItsParentsMoveAndItsNewParentAfterReparenting) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto child = GameObject::Create("child");
  a->transform().SetLocalPosition({10, 0, 0});
  b->transform().SetLocalPosition({0, 20, 0});
  child->transform().SetParent(&a->transform(), false);
  child->transform().SetLocalPosition({1, 1, 1});
  // Without rotation and with small whole numbers the float arithmetic is exact, so equality is
  // used. This read also makes the child work out its position before its parent moves.
  EXPECT_EQ(child->transform().position(), Vector3(11, 1, 1));
  a->transform().SetLocalPosition({30, 0, 0});
  EXPECT_EQ(child->transform().position(), Vector3(31, 1, 1));
  EXPECT_EQ(child->transform().TransformPoint({1, 0, 0}), Vector3(32, 1, 1));
  child->transform().SetParent(&b->transform(), false);
  EXPECT_EQ(child->transform().position(), Vector3(1, 21, 1));
  a->transform().SetLocalPosition({50, 0, 0});  // the old parent no longer moves it
  EXPECT_EQ(child->transform().position(), Vector3(1, 21, 1));
  b->transform().SetLocalScale({2, 2, 2});
  // The new parent's scale applies to the child's offset, not to its own position: (1, 1, 1) * 2 +
  // (0, 20, 0).
  EXPECT_EQ(child->transform().position(), Vector3(2, 22, 2));
  EXPECT_EQ(child->transform().lossyScale(), Vector3(2));
  // The point is the child's own world position, so in its local space it is the origin.
  EXPECT_EQ(child->transform().InverseTransformPoint({2, 22, 2}), Vector3(0));
  // Re-parented keeping its place, it then moves with the new parent.
  child->transform().SetParent(&a->transform(), true);
  // The new parent stands at (50, 0, 0), so the child's local position has become (-48, 22, 2).
  EXPECT_EQ(child->transform().position(), Vector3(2, 22, 2));
  a->transform().Translate({1, 0, 0});
  EXPECT_EQ(child->transform().position(), Vector3(3, 22, 2));
}

// A watched transform notes itself once per clearing of its log, whatever moved it.
TEST_F(TransformTest, AWatchedTransformNotesEveryChangeThatMayMoveItOnceUntilTheLogIsCleared) {
  auto log = std::make_shared<PoseLog>();
  // Reading also clears the log, so each call returns only what was noted since the one before.
  auto names = [&] {
    std::vector<std::string> moved;
    for (Transform* t : log->moved()) moved.push_back(t->gameObject().name());
    log->Clear();
    return moved;
  };
  using Names = std::vector<std::string>;
  auto grand = GameObject::Create("grand");
  auto parent = GameObject::Create("parent");
  auto watched = GameObject::Create("watched");
  auto sibling = GameObject::Create("sibling");
  auto other = GameObject::Create("other");
  parent->transform().SetParent(&grand->transform());
  watched->transform().SetParent(&parent->transform());
  sibling->transform().SetParent(&parent->transform());
  watched->transform().Watch(log);
  EXPECT_TRUE(watched->transform().watched());
  EXPECT_FALSE(sibling->transform().watched());
  // Starting to watch is not a change and notes nothing; this also confirms an empty log before
  // the first case.
  EXPECT_EQ(names(), Names{});

  struct Case {
    const char* what;
    std::function<void()> change;
    Names noted;
  };
  // The cases run in order on the same objects and build on each other: once watched has moved
  // under other, the stranger of the earlier case is its parent.
  const std::vector<Case> cases = {
      {"its own position",
       [&] {
         watched->transform().SetLocalPosition({1, 0, 0});
       },
       {"watched"}},
      {"its world rotation",
       [&] {
         watched->transform().SetEulerAngles({0, 30, 0});
       },
       {"watched"}},
      {"its scale",
       [&] {
         watched->transform().SetLocalScale({2, 2, 2});
       },
       {"watched"}},
      {"its layer", [&] { watched->SetLayer(3); }, {"watched"}},
      {"its parent's position",
       [&] {
         parent->transform().Translate({0, 1, 0});
       },
       {"watched"}},
      {"its grandparent's rotation",
       [&] {
         grand->transform().SetLocalRotation(EulerDegrees({0, 0, 10}));
       },
       {"watched"}},
      {"a sibling's move",
       [&] {
         sibling->transform().SetLocalPosition({5, 0, 0});
       },
       {}},
      {"a stranger's move and layer",
       [&] {
         other->transform().SetPosition({9, 9, 9});
         other->SetLayer(2);
       },
       {}},
      {"many moves at once",
       [&] {
         // Ten changes, five through the parent and five of its own, still give a single note.
         for (int i = 0; i < 5; ++i) {
           parent->transform().Translate({1, 0, 0});
           watched->transform().Translate({0, 0, 1});
         }
       },
       {"watched"}},
      {"its move to a new parent",
       [&] { watched->transform().SetParent(&other->transform()); },
       {"watched"}},
      // The new parent's chain leads down to it from now on; the old one no longer does.
      {"its new parent's move",
       [&] {
         other->transform().Translate({1, 0, 0});
       },
       {"watched"}},
      // Its world values were dropped by the first: only the watch leads down to it now.
      {"its new parent's next move",
       [&] {
         other->transform().Translate({1, 0, 0});
       },
       {"watched"}},
      {"its old parent's move",
       [&] {
         grand->transform().Translate({1, 0, 0});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(names(), c.noted);
  }
}

TEST_F(TransformTest, ADestroyedWatchedTransformLeavesItsLogAndASwappedOneStaysWatched) {
  auto log = std::make_shared<PoseLog>();
  auto gone = GameObject::Create("gone");
  auto kept = GameObject::Create("kept");
  gone->transform().Watch(log);
  kept->transform().Watch(log);
  gone->transform().Translate({1, 0, 0});
  kept->transform().Translate({1, 0, 0});
  ASSERT_EQ(log->moved().size(), 2u);
  gone->scene().DestroyImmediate(*gone);
  RunFrames(1);  // its memory goes at the end of the frame
  // The log was not cleared in between, so the destroyed transform removed its own entry. The log
  // hands out raw pointers, and one left behind would dangle.
  ASSERT_EQ(log->moved().size(), 1u);
  EXPECT_EQ(log->moved()[0], &kept->transform());
  log->Clear();

  // A transform swapped for another kind keeps noting its moves.
  auto swapped = GameObject::Create("swapped");
  swapped->transform().Watch(log);
  swapped->ReplaceTransform<Transform>();
  // Clears whatever the swap itself may have noted, so that the single entry below comes from the
  // Translate.
  log->Clear();
  EXPECT_TRUE(swapped->transform().watched());
  swapped->transform().Translate({0, 2, 0});
  ASSERT_EQ(log->moved().size(), 1u);
  EXPECT_EQ(log->moved()[0], &swapped->transform());
}

TEST(LogTest, HandlersMayComeAndGoWhileOtherThreadsWrite) {
  // Atomic because the handlers add to it while several threads are writing to the log.
  std::atomic<int> seen{0};
  // Keeps the 2000 lines from four writers off the test's output.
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
  // Read only after the writers have joined. How many lines the handlers saw depends on timing, so
  // the test checks the difference made by one more line, not a total.
  int before = seen;
  Log::Warning("after");
  EXPECT_EQ(seen, before + 1);
  // The handler refers to the local seen, so it has to be removed before the test returns.
  Log::RemoveHandler(kept);
  Log::Warning("removed");
  EXPECT_EQ(seen, before + 1);
}

}  // namespace
}  // namespace ss::test

// The same scene stepped the same way gives the same poses, however the heap placed its
// objects: a seeded run must play alike in every process.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace ss::test {
namespace {

// How much memory is taken between making two objects, so that the same objects, made in the
// same order, sit at other addresses in another order.
struct Padding {
  const char* name;
  size_t (*bytes)(int index);
};

void PrintTo(const Padding& padding, std::ostream* os) {
  *os << padding.name;
}

class StepOrderTest : public PhysicsTest, public ::testing::WithParamInterface<Padding> {
 protected:
  // A stack of blocks in a pit falls onto a few balls while paddles sweep through it; then some
  // blocks are destroyed and new ones dropped. Returns where every body ends, in the order they
  // were made.
  std::vector<Vector3> Simulate(size_t (*padding)(int)) {
    Start(DefaultOptions());
    std::vector<std::unique_ptr<char[]>> held;
    int made = 0;
    auto pad = [&] {
      if (size_t bytes = padding(made++)) held.push_back(std::make_unique<char[]>(bytes));
    };
    auto block = [&](Vector3 at, float size) {
      pad();
      auto go = GameObject::Create("block");
      go->SetLayer(Layer("Block"));
      go->transform().SetPosition(at);
      go->transform().SetEulerAngles({0, at.x * 7 + at.z * 13, 0});
      go->AddComponent<BoxCollider>()->SetSize(Vector3(size));
      go->AddComponent<Rigidbody>();
      return go;
    };
    Box("floor", {0, -0.5f, 0}, {6, 1, 6});
    for (Vector3 wall : {Vector3(3, 1, 0), Vector3(-3, 1, 0)}) Box("wall", wall, {0.2f, 3, 6});
    for (Vector3 wall : {Vector3(0, 1, 3), Vector3(0, 1, -3)}) Box("wall", wall, {6, 3, 0.2f});

    std::vector<Ref<GameObject>> bodies;
    for (int i = 0; i < 6; ++i) {
      pad();
      bodies.push_back(Ball("ball", {-1.5f + 0.6f * i, 0.3f, 0.1f * i}));
    }
    // Leaning columns that topple into each other.
    for (int level = 0; level < 6; ++level)
      for (int column = 0; column < 4; ++column)
        bodies.push_back(block({-1.2f + 0.8f * column + 0.07f * level, 0.9f + 0.52f * level,
                                0.15f * (column - 1.5f) + 0.05f * level},
                               0.5f));
    // Colliders without a body, moved by hand through the falling stack.
    std::vector<Ref<GameObject>> paddles;
    for (int i = 0; i < 4; ++i) {
      pad();
      paddles.push_back(Box("paddle", {0, 0.4f + 0.5f * i, 0}, {0.3f, 0.3f, 4}, "Obstacle"));
    }
    for (int step = 0; step < 50; ++step) {
      for (size_t i = 0; i < paddles.size(); ++i)
        paddles[i]->transform().SetPosition(
            {2.4f - 0.1f * step * (i % 2 ? 1.0f : 0.7f), 0.4f + 0.5f * i, 0.02f * step});
      Steps(1);
    }
    for (size_t i = 6; i < bodies.size(); i += 3) Destroy(bodies[i]);
    for (int i = 0; i < 8; ++i)
      bodies.push_back(block({-1.4f + 0.4f * i, 4 + 0.3f * i, 0.2f * (i % 3) - 0.2f}, 0.4f));
    Seconds(2);

    std::vector<Vector3> poses;
    for (const Ref<GameObject>& body : bodies)
      if (body) poses.push_back(body->transform().position());
    return poses;
  }
};

size_t NoPadding(int) {
  return 0;
}
size_t Growing(int index) {
  return 48 + 40 * static_cast<size_t>(index);
}
size_t Alternating(int index) {
  return index % 2 ? 4096 : 24;
}
size_t Scattered(int index) {
  return 16 + (static_cast<size_t>(index) * 2654435761u) % 1500;
}

TEST_P(StepOrderTest, TheSamePosesWhereverTheObjectsWereAllocated) {
  const std::vector<Vector3> plain = Simulate(NoPadding);
  const std::vector<Vector3> padded = Simulate(GetParam().bytes);
  // 6 balls, 24 blocks of which 8 were destroyed, 8 dropped later.
  ASSERT_EQ(plain.size(), 30u);
  ASSERT_EQ(padded.size(), plain.size());
  int toppled = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    // Bit for bit: the solver took the same contacts in the same order.
    EXPECT_EQ(padded[i].x, plain[i].x) << "body " << i;
    EXPECT_EQ(padded[i].y, plain[i].y) << "body " << i;
    EXPECT_EQ(padded[i].z, plain[i].z) << "body " << i;
    if (plain[i].y < 0.9f) ++toppled;
  }
  // The stack really fell: most bodies lie low, on the floor or the balls.
  EXPECT_GT(toppled, 15);
}

INSTANTIATE_TEST_SUITE_P(Paddings, StepOrderTest,
                         ::testing::Values(Padding{"Growing", Growing},
                                           Padding{"Alternating", Alternating},
                                           Padding{"Scattered", Scattered}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss::test

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestRuntime.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiResourceParticle.h"

namespace ss::test {
namespace {

// Steps of 0.25 s with the default life of 2 s age a particle by exactly 1/8 per frame.
constexpr float kStep = 0.25f;

class UiResourceParticleTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  // A 40 x 20 graphic, configured before it wakes.
  template <class F>
  Ref<UiResourceParticle> Make(F&& configure) {
    auto go = GameObject::Create("Gems");
    go->SetActive(false);
    auto rect = go->ReplaceTransform<RectTransform>();
    rect->SetSizeDelta({40, 20});
    auto p = go->AddComponent<UiResourceParticle>();
    configure(*p);
    go->SetActive(true);
    return p;
  }
  Ref<UiResourceParticle> Make() {
    return Make([](UiResourceParticle&) {});
  }
  // Half the quad's extent along x and y, for a particle that does not turn.
  static Vector2 HalfSize(const UiMesh& mesh, int quad = 0) {
    const UiVertex* v = &mesh.vertices[quad * 4];
    return {(v[2].position.x - v[0].position.x) / 2, (v[2].position.y - v[0].position.y) / 2};
  }
};

TEST_F(UiResourceParticleTest, AParticleAtTheCentreStaysThereButStillSpinsAndScales) {
  auto p = Make([](UiResourceParticle& g) { g.rotateOverLife = Curve::Linear(0, 2, 1, 2); });
  p->Add({0, 0});
  ASSERT_EQ(p->quads().size(), 1u);
  EXPECT_EQ(p->quads()[0].right, Vector3(0, 0, 0));
  RunFrames(2, kStep);  // age 0.25
  const auto& q = p->quads()[0];
  EXPECT_EQ(q.position, Vector3(0, 0, 0));
  const UiMesh& mesh = p->mesh();
  ASSERT_EQ(mesh.quadCount(), 1);
  // Size at a quarter of the life is half (the rising half of the default curve).
  float angle = q.noise * 2, s = std::sin(angle), c = std::cos(angle);
  float hx = 20 * 0.5f, hy = 10 * 0.5f;
  Vector2 corners[4] = {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}};
  for (int i = 0; i < 4; ++i) {
    Vector2 k = corners[i];
    EXPECT_NEAR(mesh.vertices[i].position.x, k.x * c - k.y * s, 1e-4f) << i;
    EXPECT_NEAR(mesh.vertices[i].position.y, k.x * s + k.y * c, 1e-4f) << i;
  }
  EXPECT_GT(std::abs(q.noise), 0.0f);  // there is a turn to see
}

TEST_F(UiResourceParticleTest, DefaultCurvesGrowToFullSizeAtHalfLifeAndShrinkToNothing) {
  auto p = Make();
  p->Add({100, 0});
  float last = 0;
  for (int frame = 1; frame <= 8; ++frame) {
    RunFrames(1, kStep);
    const auto& q = p->quads()[0];
    EXPECT_FLOAT_EQ(q.position.y, 0) << frame;  // a straight line: the noise curve is 0
    Vector2 half = HalfSize(p->mesh());
    if (frame < 4) {
      EXPECT_GT(half.x, last) << frame;
    } else if (frame > 4) {
      EXPECT_LT(half.x, last) << frame;
    }
    last = half.x;
    if (frame == 4) {
      EXPECT_NEAR(half.x, 20, 1e-4f);
      EXPECT_NEAR(half.y, 10, 1e-4f);
      EXPECT_NEAR(q.position.x, 50, 1e-4f);  // half-way along the eased path
    }
  }
  EXPECT_NEAR(last, 0, 1e-5f);
  EXPECT_NEAR(p->quads()[0].position.x, 0, 1e-5f);  // arrived at the centre
}

TEST_F(UiResourceParticleTest, GoesAfterItsLifeInRealTimeWhileGameTimeIsFrozen) {
  auto p = Make();
  Time::SetTimeScale(0);
  p->Add({60, 30});
  RunFrames(8, kStep);  // 2 s of real time
  ASSERT_EQ(p->quads().size(), 1u);
  EXPECT_FLOAT_EQ(p->quads()[0].age, 1);
  EXPECT_EQ(p->mesh().quadCount(), 1);
  RunFrames(1, kStep);  // the first frame after its life: no longer drawn
  EXPECT_EQ(p->mesh().quadCount(), 0);
  RunFrames(1, kStep);
  EXPECT_TRUE(p->quads().empty());
}

TEST_F(UiResourceParticleTest, WithoutASpriteItDrawsPlainWhiteWithZeroUVs) {
  auto p = Make();
  EXPECT_STREQ(p->mainTexture().c_str(), UiResourceParticle::kWhiteTexture);
  p->Add({10, 10});
  RunFrames(1, kStep);
  for (const UiVertex& v : p->mesh().vertices) EXPECT_EQ(v.uv, Vector2(0, 0));

  auto withSprite = Make([](UiResourceParticle& g) {
    g.sprite = "UI/Gem";
    g.spriteUV = {0.5f, 0.25f, 0.25f, 0.5f};
  });
  EXPECT_EQ(withSprite->mainTexture(), "UI/Gem");
  withSprite->Add({10, 10});
  RunFrames(1, kStep);
  const auto& v = withSprite->mesh().vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].uv, Vector2(0.5f, 0.25f));
  EXPECT_EQ(v[1].uv, Vector2(0.5f, 0.75f));
  EXPECT_EQ(v[2].uv, Vector2(0.75f, 0.75f));
  EXPECT_EQ(v[3].uv, Vector2(0.75f, 0.25f));
  EXPECT_EQ(withSprite->mesh().indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST_F(UiResourceParticleTest, ColoursAreTheGradientTimesTheGraphicsColour) {
  auto p = Make([](UiResourceParticle& g) {
    g.colorOverLife = Gradient::Between(Color(1, 1, 1, 1), Color(0, 0, 0, 0));
    g.color = Color(1, 0.5f, 1, 1);
  });
  p->Add({10, 0});
  RunFrames(4, kStep);  // age 0.5
  for (const UiVertex& v : p->mesh().vertices) EXPECT_EQ(v.color, (Color32{128, 64, 128, 128}));
}

TEST_F(UiResourceParticleTest, TheSideOffsetFollowsThePathsProgress) {
  auto p = Make([](UiResourceParticle& g) { g.noiseOverLife = Curve::Linear(0, 0, 1, 1); });
  p->Add({0, 100});
  const auto& q = p->quads()[0];
  EXPECT_EQ(q.right, Vector3(-1, 0, 0));  // a quarter turn counter-clockwise from (0, 1)
  EXPECT_GE(q.noise, -1);
  EXPECT_LE(q.noise, 1);
  RunFrames(2, kStep);  // age 0.25; progress 3(0.25)² − 2(0.25)³
  float v = 0.15625f;
  EXPECT_NEAR(q.position.y, 100 * (1 - v), 1e-3f);
  EXPECT_NEAR(q.position.x, -q.noise * v * 100, 1e-3f);
}

TEST_F(UiResourceParticleTest, TheMeshIsRebuiltOnlyInFramesInWhichParticlesMoved) {
  auto p = Make();
  EXPECT_EQ(p->mesh().quadCount(), 0);
  EXPECT_FALSE(p->meshDirty());
  RunFrames(2, kStep);
  EXPECT_FALSE(p->meshDirty());  // nothing to move
  p->Add({30, 0});
  EXPECT_FALSE(p->meshDirty());  // the next frame moves it
  RunFrames(1, kStep);
  EXPECT_TRUE(p->meshDirty());
  EXPECT_EQ(p->mesh().quadCount(), 1);
  EXPECT_FALSE(p->meshDirty());
  RunFrames(8, kStep);  // past its life: moved once more and drawn as nothing
  EXPECT_EQ(p->mesh().quadCount(), 0);
  ASSERT_EQ(p->quads().size(), 1u);
  RunFrames(1, kStep);  // dropped without moving: nothing to rebuild
  EXPECT_TRUE(p->quads().empty());
  EXPECT_FALSE(p->meshDirty());
}

TEST_F(UiResourceParticleTest, BadInputIsLoggedAndSkipped) {
  auto p = Make([](UiResourceParticle& g) { g.life = 0; });
  p->Add({std::numeric_limits<float>::quiet_NaN(), 0});
  EXPECT_TRUE(p->quads().empty());
  EXPECT_TRUE(log_.Contains("not a number is not added", LogLevel::Warning));
  p->Add({10, 0});
  RunFrames(2, kStep);
  EXPECT_FLOAT_EQ(p->quads()[0].age, 0.25f);  // the default life of 2 s stands in
  EXPECT_EQ(log_.Count("UiResourceParticle life must be above 0"), 1);
}

}  // namespace
}  // namespace ss::test

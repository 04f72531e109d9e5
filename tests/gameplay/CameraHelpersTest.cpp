#include <gtest/gtest.h>

#include <cmath>

#include "TestRuntime.h"
#include "gameplay/AutoRotate.h"
#include "gameplay/BezierLine.h"
#include "gameplay/CameraDisplayScale.h"
#include "platform/core/Camera.h"
#include "platform/render/LineRenderer.h"

namespace ss::test {
namespace {

class CameraDisplayScaleTest : public RuntimeTest {
 protected:
  float SizeOnScreen(int screenHeight, int defaultHeight) {
    RuntimeOptions o = DefaultOptions();
    o.screenHeight = screenHeight;
    Start(o);
    auto go = GameObject::Create("Camera");
    auto camera = go->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 8;
    go->AddComponent<CameraDisplayScale>()->defaultHeight = defaultHeight;
    RunFrames(2);  // acts once, at start
    return camera->orthographicSize;
  }
};

TEST_F(CameraDisplayScaleTest, ScalesTheSizeByTheScreenHeightOverTheDesignHeight) {
  EXPECT_FLOAT_EQ(SizeOnScreen(960, 1920), 4);
  EXPECT_FLOAT_EQ(SizeOnScreen(1920, 1920), 8);
  EXPECT_FLOAT_EQ(SizeOnScreen(2400, 1200), 16);
}

TEST_F(CameraDisplayScaleTest, ADesignHeightOfZeroKeepsTheSizeAndSaysSo) {
  EXPECT_FLOAT_EQ(SizeOnScreen(960, 0), 8);
  EXPECT_TRUE(log_.Contains("CameraDisplayScale needs a design height above 0", LogLevel::Warning));
}

class AutoRotateTest : public RuntimeTest {};

// The object is turned 90 degrees about y first, so its own x axis is the world's -z: a spin
// about x in Self space and in World space end differently.
TEST_F(AutoRotateTest, SpinsAboutItsOwnOrTheWorldAxesAtTheGivenRate) {
  for (Space space : {Space::Self, Space::World}) {
    Start(DefaultOptions());
    auto go = GameObject::Create("Spinner");
    go->transform().SetLocalEulerAngles({0, 90, 0});
    auto spin = go->AddComponent<AutoRotate>();
    spin->space = space;
    spin->rotation = {45, 0, 0};
    RunFrames(60, 1.0f / 30);  // 2 s: 90 degrees
    const Vector3 forward = go->transform().forward();
    // Before: forward is world +x. Self x-spin of 90 tips the nose down to -y; a world x-spin
    // leaves a forward on the x axis where it is.
    if (space == Space::Self) {
      EXPECT_NEAR(forward.y, -1, 1e-3) << "Self";
    } else {
      EXPECT_NEAR(forward.x, 1, 1e-3) << "World";
      EXPECT_NEAR(go->transform().up().z, 1, 1e-3) << "World";
    }
  }
}

class BezierLineTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // A line on its own renderer, drawn from (0,0,0) leaving up to (4,0,0) arriving from above.
  Ref<BezierLine> Line(int positions) {
    auto go = GameObject::Create("Line");
    go->AddComponent<LineRenderer>()->SetPositionCount(positions);
    auto line = go->AddComponent<BezierLine>();
    line->SetStartDirection({0, 2, 0});
    line->SetEndPoint({4, 0, 0});
    line->SetEndDirection({0, 2, 0});
    return line;
  }
};

TEST_F(BezierLineTest, TakesTheRendererBesideItAndDrawsTheCurveOnEverySet) {
  auto line = Line(5);
  ASSERT_EQ(line->liner, line->gameObject().GetComponent<LineRenderer>());
  const auto& points = line->liner->positions();
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0], Vector3(0, 0, 0));
  EXPECT_EQ(points[4], Vector3(4, 0, 0));
  // Halfway: (p0 + 3 p1 + 3 p2 + p3) / 8 with p1 = (0,2,0), p2 = (4,2,0).
  EXPECT_EQ(points[2], Vector3(2, 1.5f, 0));
  EXPECT_EQ(points[1],
            BezierLine::GetBezierPoint({0, 0, 0}, {0, 2, 0}, {4, 0, 0}, {0, 2, 0}, 0.25f));
  line->SetStartPoint({0, -1, 0});
  EXPECT_EQ(points[0], Vector3(0, -1, 0));
}

TEST_F(BezierLineTest, TwoPositionsAreTheEndsAndZeroOrOneDrawNothing) {
  EXPECT_EQ(Line(2)->liner->positions(), (std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}}));
  EXPECT_TRUE(Line(0)->liner->positions().empty());
  // A single position would need a step of 1 / 0: it is left where it was.
  EXPECT_EQ(Line(1)->liner->positions(), (std::vector<Vector3>{{0, 0, 0}}));
}

TEST_F(BezierLineTest, CalculateBezierPointIsTheCubicForm) {
  const Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 1), p3(4, 0, 2);
  for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
    const float u = 1 - t;
    const Vector3 expected =
        u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    const Vector3 got = BezierLine::CalculateBezierPoint(t, p0, p1, p2, p3);
    EXPECT_NEAR(glm::distance(got, expected), 0, 1e-5) << t;
  }
}

}  // namespace
}  // namespace ss::test

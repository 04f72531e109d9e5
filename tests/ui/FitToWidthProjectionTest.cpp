/*
 * Checks that FitToWidthProjection rewrites a camera's projection so that the field of view sets
 * the width of the picture and the aspect only its height. The component finds or is given a
 * camera, and running a frame applies the fit to that camera's matrix. The tests therefore change
 * the camera first, run frames and then read the matrix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "TestRuntime.h"
#include "platform/core/Camera.h"
#include "ui/FitToWidthProjection.h"

namespace ss::test {
namespace {

class FitToWidthProjectionTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // The camera comes without a fit, so a test can record its own matrix first. At 30 degrees the
  // expected scale is 1 / tan(30), the square root of 3.
  Ref<Camera> MakeCamera(const std::string& name = "Camera") {
    auto go = GameObject::Create(name);
    auto cam = go->AddComponent<Camera>();
    cam->fieldOfView = 30;
    return cam;
  }
};

TEST_F(FitToWidthProjectionTest, HorizontalScaleFollowsTheFieldOfViewWhateverTheAspect) {
  auto cam = MakeCamera();
  cam->gameObject().AddComponent<FitToWidthProjection>();
  // The tangent is taken of the full angle, not of half of it. With an aspect of 0.5 the vertical
  // scale is 0.866, with 2 it is 3.464, while the horizontal one stays at 1.732.
  const float k = 1 / std::tan(30 * 3.14159265f / 180);  // 1.7320508
  for (float aspect : {0.5f, 9.0f / 16, 1.0f, 2.0f}) {
    cam->SetAspect(aspect);
    // Drops the matrix fitted in the previous round, so that plain is the camera's own matrix for
    // the new aspect.
    cam->ResetProjectionMatrix();
    Matrix4 plain = cam->projectionMatrix();
    RunFrames(1);
    Matrix4 m = cam->projectionMatrix();
    EXPECT_NEAR(m[0][0], k, 1e-5f) << "aspect " << aspect;
    EXPECT_NEAR(m[1][1], k * aspect, 1e-5f) << "aspect " << aspect;
    // Every other element is the camera's own.
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row)
        if (!(col == row && col < 2)) {
          // Compared exactly, without a tolerance, because these elements must be taken over and
          // not worked out again.
          EXPECT_EQ(m[col][row], plain[col][row]) << col << row;
        }
  }
  EXPECT_EQ(cam->transparencySortMode, TransparencySortMode::Orthographic);
}

TEST_F(FitToWidthProjectionTest, FollowsAFieldOfViewChangedLaterInTheFrame) {
  auto cam = MakeCamera();
  cam->gameObject().AddComponent<FitToWidthProjection>();
  RunFrames(1);
  // The tangent of 45 degrees is 1, so the scale falls from 1.732 to 1. A fit worked out once and
  // kept would fail here.
  cam->fieldOfView = 45;
  RunFrames(1);
  EXPECT_NEAR(cam->projectionMatrix()[0][0], 1.0f, 1e-5f);
}

TEST_F(FitToWidthProjectionTest, UsesTheCameraItIsGivenOrSwitchesOffWithoutOne) {
  auto other = MakeCamera("Other");
  auto holder = GameObject::Create("Holder");
  // The object is inactive while the component is added, which leaves time to set currCamera. On
  // an active object the search runs at once, and as Holder has no camera the component would
  // switch itself off, as Lonely shows below.
  holder->SetActive(false);
  auto fit = holder->AddComponent<FitToWidthProjection>();
  fit->currCamera = other;
  holder->SetActive(true);
  RunFrames(1);
  EXPECT_TRUE(fit->enabled());
  EXPECT_NEAR(other->projectionMatrix()[0][0], std::sqrt(3.0f), 1e-5f);

  auto lonely = GameObject::Create("Lonely")->AddComponent<FitToWidthProjection>();
  EXPECT_FALSE(lonely->enabled());
  EXPECT_TRUE(log_.Contains("FitToWidthProjection found no camera on Lonely", LogLevel::Warning));
}

TEST_F(FitToWidthProjectionTest, AFieldOfViewWithoutAFitIsLoggedOnceAndLeftAlone) {
  auto cam = MakeCamera();
  cam->fieldOfView = 120;  // 1 / tan(120 degrees) is negative: the picture would flip
  // Taken before the fit is added, so the later comparison shows that the matrix was never
  // touched.
  Matrix4 plain = cam->projectionMatrix();
  cam->gameObject().AddComponent<FitToWidthProjection>();
  // Three frames meet the same bad angle but leave one log line, so the message is not repeated
  // each frame.
  RunFrames(3);
  EXPECT_EQ(cam->projectionMatrix(), plain);
  EXPECT_EQ(log_.Count("FitToWidthProjection: field of view"), 1);
}

TEST_F(FitToWidthProjectionTest, ResetFindsACameraBelowThenTheMainOne) {
  auto rig = GameObject::Create("Rig");
  auto fit = rig->AddComponent<FitToWidthProjection>();  // none yet: switched off
  auto child = MakeCamera("Lens");
  child->transform().SetParent(&rig->transform(), false);
  // The camera was attached after the first search had failed, so it is found only because Reset
  // searches again.
  fit->Reset();
  EXPECT_EQ(fit->currCamera, child);

  auto bare = GameObject::Create("Bare")->AddComponent<FitToWidthProjection>();
  auto main = MakeCamera("Main");
  // The tag is what makes this camera the main one. Lens still exists, but it is neither tagged
  // nor below Bare, so it is not chosen.
  main->gameObject().SetTag("MainCamera");
  bare->Reset();
  EXPECT_EQ(bare->currCamera, main);
}

}  // namespace
}  // namespace ss::test

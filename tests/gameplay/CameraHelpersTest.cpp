#include <gtest/gtest.h>

#include <cmath>

#include "TestRuntime.h"
#include "gameplay/AutoRotate.h"
#include "gameplay/CameraDisplayScale.h"
#include "platform/core/Camera.h"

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

}  // namespace
}  // namespace ss::test

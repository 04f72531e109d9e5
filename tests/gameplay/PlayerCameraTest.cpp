#include "gameplay/PlayerCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RacerFixture.h"
#include "config/PimConfig.h"
#include "platform/core/Camera.h"
#include "platform/core/Time.h"

namespace ss::test {
namespace {

using State = Player::StateMode;

// One racer on a two-segment track, the main camera at (0, 20, -30) looking 10 degrees down,
// and the playing pose 5 up and 8 behind, looking 20 degrees down.
class PlayerCameraTest : public RacerTest {
 protected:
  void SetUp() override {
    RacerTest::SetUp();
    auto& poses = PimConfig::StaticData().camera;
    poses.playing = {{1, 1, 1}, {0, 5, -8}, {20, 0, 0}};
    poses.finished = {{2, 2, 2}, {4, 3, -6}, {15, -30, 0}};
    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<Camera>();
    cameraObject->transform().SetLocalPosition({0, 20, -30});
    cameraObject->transform().SetLocalEulerAngles({10, 0, 0});
    follower = GameObject::Create("Rig")->AddComponent<PlayerCamera>();
  }
  Vector3 CameraAt() const { return camera->transform().localPosition(); }
  Vector3 CameraAngles() const { return follower->rotation; }
  // Where the playing pose puts the camera for the racer now: at the hop's end height.
  static Vector3 PlayingTarget(const Ref<Player>& racer) {
    const Vector3 p = racer->transform().position();
    return Vector3(p.x, racer->Position().y, p.z) + Vector3(0, 5, -8);
  }

  Ref<Camera> camera;
  Ref<PlayerCamera> follower;
};

TEST_F(PlayerCameraTest, TakesTheCamerasPoseAtStartAndSnapsToTheRacerWhileReady) {
  auto racers = Build({{0, 0}, {1, 0}}, 1);
  ASSERT_EQ(racers[0]->State(), State::Ready);
  RunFrames(20);
  ExpectNear(CameraAt(), PlayingTarget(racers[0]));
  ExpectNear(camera->transform().localEulerAngles(), {20, 0, 0}, 0.01f);
}

TEST_F(PlayerCameraTest, WhilePlayingEachAxisCoversItsBlendShareOfTheRemainingWayPerFrame) {
  auto racers = Build({{0, 0}, {1, 0}}, 1);
  RunFrames(1);
  racers[0]->Play();
  camera->transform().SetLocalPosition({0, 0, 0});
  follower->position = {0, 0, 0};
  follower->rotation = {0, 0, 0};
  RunFrames(1, 1.0f / 60);
  // Blending 1 at 60 frames a second: 1/60 of the way on each axis.
  ExpectNear(CameraAt(), PlayingTarget(racers[0]) / 60.0f);
  EXPECT_NEAR(CameraAngles().x, 20.0f / 60, 1e-4);
  // Blending x frame time of 1 or more arrives at once.
  PimConfig::StaticData().camera.playing.blending = {60, 120, 60};
  RunFrames(1, 1.0f / 60);
  ExpectNear(CameraAt(), PlayingTarget(racers[0]));
  EXPECT_NEAR(CameraAngles().x, 20, 1e-4);
}

TEST_F(PlayerCameraTest, StandsStillWhileTheRacerIsLosing) {
  auto racers = Build({{0, 0}, {1, 0}}, 1);
  racers[0]->Play();
  RunFrames(30);
  racers[0]->Losing();
  RunFrames(1);
  const Vector3 at = CameraAt();
  const Vector3 angles = camera->transform().localEulerAngles();
  // Someone else moving the camera is put back: the pose is written every frame.
  camera->transform().SetLocalPosition({99, 99, 99});
  RunFrames(45);
  EXPECT_EQ(CameraAt(), at);
  ExpectNear(camera->transform().localEulerAngles(), angles);
}

TEST_F(PlayerCameraTest, FollowsTheFlightsHeightButNotTheBounces) {
  auto racers = Build({{0, 0}, {1, 0}}, 1);
  PimConfig::StaticData().camera.playing.blending = {1000, 1000, 1000};
  racers[0]->Play();
  RunFrames(30);  // mid-bounce: the camera stays at the hop's end height
  EXPECT_GT(racers[0]->transform().position().y, racers[0]->Position().y + 0.1f);
  ExpectNear(CameraAt(), PlayingTarget(racers[0]));
  racers[0]->Dunk();
  RunFrames(60);  // in the air
  ASSERT_EQ(racers[0]->State(), State::Flying);
  ExpectNear(CameraAt(), racers[0]->transform().position() + Vector3(0, 5, -8));
}

TEST_F(PlayerCameraTest, CirclesTheFinishedRacerWithTheFinishedPoseAndASmallWobble) {
  auto racers = Build({{0, 0}}, 1);
  PimConfig::StaticData().camera.finished.blending = {1000, 1000, 1000};
  racers[0]->Play();
  racers[0]->Dunk();
  ASSERT_TRUE(RunToState(racers[0], State::Finished));
  RunFrames(10);
  const float t = static_cast<float>(Time::time());
  const Vector3 wobble(std::sin(0.6f * t), std::cos(0.4f * t), std::sin(0.4f * t));
  const Vector3 turn(std::sin(0.4f * t), std::sin(0.5f * t), std::cos(0.6f * t));
  ExpectNear(CameraAt(), racers[0]->transform().position() + Vector3(4, 3, -6) + 0.3f * wobble);
  ExpectNear(CameraAngles(), Vector3(15, -30, 0) + 0.3f * turn);
}

TEST_F(PlayerCameraTest, ADunkPunchesTheCameraTowardTheRacerAndThePunchDecaysToNothing) {
  auto racers = Build({{0, 0}, {1, 0}, {2, 0}}, 1);
  racers[0]->Play();
  RunFrames(30);
  EXPECT_EQ(follower->PunchOffset(), 0.0f);
  ExpectNear(CameraAt(), follower->position);
  racers[0]->Dunk();
  RunFrames(1);
  ASSERT_EQ(racers[0]->State(), State::Flying);
  float last = follower->PunchOffset();
  EXPECT_GT(last, 0.8f * PlayerCamera::kPunchDistance);
  // The push is along the way the camera looks; the blended pose itself is untouched.
  const Vector3 push = CameraAt() - follower->position;
  EXPECT_NEAR(glm::length(push), last, 1e-3f);
  EXPECT_GT(glm::dot(push, camera->transform().forward()), 0.99f * last);
  const int frames = static_cast<int>(PlayerCamera::kPunchSeconds * 60);
  for (int i = 0; i < frames - 2; ++i) {
    RunFrames(1);
    EXPECT_LT(follower->PunchOffset(), last);
    last = follower->PunchOffset();
  }
  RunFrames(3);
  EXPECT_EQ(follower->PunchOffset(), 0.0f);
  ExpectNear(CameraAt(), follower->position);
  // Staying in the air does not punch again.
  RunFrames(20);
  EXPECT_EQ(follower->PunchOffset(), 0.0f);
}

TEST_F(PlayerCameraTest, WithoutAHumanRacerTheCameraIsLeftAlone) {
  RunFrames(5);
  EXPECT_EQ(CameraAt(), Vector3(0, 20, -30));
}

}  // namespace
}  // namespace ss::test

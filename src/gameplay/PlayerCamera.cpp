/*
 * Works out the camera pose once a frame and writes it to the main camera. LateUpdate compares the
 * racer's state with the one kept from the frame before to start a punch, lets Aim move the stored
 * position and rotation, then applies them with the punch on top. The stored pose carries over
 * between frames: Blend starts from what the last frame left, so a punch written back into it
 * would pile up.
 */
#include "gameplay/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include "config/PimConfig.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(PlayerCamera);

// Takes the main camera's placed pose as the starting point for blending.
void PlayerCamera::Start() {
  if (Ref<Camera> camera = Camera::main()) {
    position = camera->transform().localPosition();
    rotation = camera->transform().localEulerAngles();
  }
}

void PlayerCamera::LateUpdate() {
  Ref<Player> racer = Playground::player().As<Player>();
  if (!racer) return;
  const float dt = Time::deltaTime();
  const Player::StateMode state = racer->State();
  const bool tookOff = state == Player::StateMode::Flying || state == Player::StateMode::Finishing;
  const auto last = static_cast<Player::StateMode>(lastState_);
  const bool wasInAir = last == Player::StateMode::Flying || last == Player::StateMode::Finishing ||
                        last == Player::StateMode::Finished;
  // Counted down before a new punch can start, so the take-off frame shows the full push.
  if (punchLeft_ > 0) punchLeft_ = std::max(0.0f, punchLeft_ - dt);
  // A racer already in the air when first seen does not count as taking off, and Flying to
  // Finishing gives no second punch.
  if (seenRacer_ && tookOff && !wasInAir) Punch();
  seenRacer_ = true;
  lastState_ = static_cast<int>(state);
  Aim(*racer, dt);
  if (Ref<Camera> camera = Camera::main()) {
    // Rotation goes first because the next line reads the camera's forward direction from it.
    camera->transform().SetLocalEulerAngles(rotation);
    camera->transform().SetLocalPosition(position + camera->transform().forward() * PunchOffset());
  }
}

void PlayerCamera::Punch() {
  punchLeft_ = kPunchSeconds;
}

float PlayerCamera::PunchOffset() const {
  // Quick in, eased out: the full push at once, fading with the square of the time left.
  const float left = punchLeft_ / kPunchSeconds;
  // With half the time left (0.15 s) the push is 0.45 × 0.25 = 0.1125.
  return kPunchDistance * left * left;
}

void PlayerCamera::Aim(const Player& racer, float dt) {
  const Pim::Config::StaticData::CinematicCamera& poses = PimConfig::StaticData().camera;
  const Vector3 p = racer.transform().position();
  const Vector3 level(p.x, racer.Position().y, p.z);  // steady while the racer bounces
  switch (racer.State()) {
    case Player::StateMode::Ready:
      position = level + poses.playing.position;
      rotation = poses.playing.rotation;
      break;
    case Player::StateMode::Playing:
      Blend(poses.playing, level + poses.playing.position, poses.playing.rotation, dt);
      break;
    case Player::StateMode::Losing:
      break;
    case Player::StateMode::Flying:
      Blend(poses.playing, p + poses.playing.position, poses.playing.rotation, dt);
      break;
    case Player::StateMode::Finishing:
    case Player::StateMode::Finished: {
      const float t = static_cast<float>(Time::time());
      // The sines shift the target by at most 0.3 on each axis, and Blend eases the shift in.
      const Vector3 wobble(std::sin(0.6f * t), std::cos(0.4f * t), std::sin(0.4f * t));
      const Vector3 turn(std::sin(0.4f * t), std::sin(0.5f * t), std::cos(0.6f * t));
      Blend(poses.finished, p + poses.finished.position + 0.3f * wobble,
            poses.finished.rotation + 0.3f * turn, dt);
      break;
    }
  }
}

void PlayerCamera::Blend(const Pose& pose, Vector3 targetPosition, Vector3 targetRotation,
                         float dt) {
  for (int a = 0; a < 3; ++a) {
    // The clamp keeps a long frame from overshooting: blending 5 at 0.02 s covers a tenth of the
    // way, at 0.5 s (2.5, cut to 1) it lands on the target.
    const float k = std::clamp(pose.blending[a] * dt, 0.0f, 1.0f);
    position[a] = Lerp(position[a], targetPosition[a], k);
    rotation[a] = Lerp(rotation[a], targetRotation[a], k);
  }
}

}  // namespace ss

// Drives the main camera after the human racer for the whole life of a level: it snaps to
// the racer while the level waits behind the menu (Ready), glides after it at a steady height
// while it plays, rises and falls with its flights, stands still while it is Losing, and
// circles it slowly with a small wobble once it finishes. The poses are
// StaticData.camera.playing and .finished; each axis blends toward its target by
// clamp(blending × frame time, 0, 1). Angles blend as plain numbers, without wrapping at 360.
// It runs after the per-frame steps, so it follows where the racer is this frame.
// A dunk (the racer taking off for the next segment or the podium) gives the camera a small
// punch toward the racer that fades out within kPunchSeconds; the punch moves only the
// camera's drawn place, never the blended pose above.
#pragma once

#include "config/StaticData.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class Player;

class PlayerCamera : public Component {
 public:
  static constexpr float kPunchDistance = 0.45f;
  static constexpr float kPunchSeconds = 0.3f;

  Vector3 position{0, 0, 0};
  Vector3 rotation{0, 0, 0};  // Euler angles, degrees

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
  }

  // Starts the punch again from its full distance.
  void Punch();
  // How far the punch pushes the camera now (0 when there is none).
  float PunchOffset() const;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  using Pose = Pim::Config::StaticData::PositionRotation;
  void Blend(const Pose& pose, Vector3 targetPosition, Vector3 targetRotation, float dt);
  void Aim(const Player& racer, float dt);

  float punchLeft_ = 0;  // seconds of the punch still to run
  bool seenRacer_ = false;
  int lastState_ = 0;  // the racer's state in the last frame, to see a take-off
};

}  // namespace ss

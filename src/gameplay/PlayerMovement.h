// The hop arithmetic of a racer: it bounces in place on its lane's trampoline, flies to the
// next segment's trampoline after a dunk, and flies to a podium place when it finishes.
// A hop is half a sine wave over the straight line from lastPosition to nextposition, its
// phase `time` running from 0 to pi; a landing is the moment the phase reaches pi.
//
// Motion: Jumping -> Flying (dunk on a segment before the last, or a cracked mat giving way
// under the racer, see CrackedMat) -> Jumping (landing);
// Jumping or Flying -> Finishing (a dunk that leads to the end segment, or a landing with
// forceFinish set) -> Finished (landing on the podium place). Finished is final.
#pragma once

#include "config/DynamicData.h"
#include "gameplay/PlayModel.h"
#include "platform/base/Event.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class PlayerMovement : public Component {
 public:
  enum class StateMode { Jumping = 0, Flying = 1, Finishing = 2, Finished = 3 };

  static constexpr float kPi = 3.1415927f;

  float time = 0;     // phase of the current hop, 0..pi
  int roadIndex = 0;  // the segment the racer is on or flying to (position in Segment::all())
  bool forceFinish = false;
  PlayerModel model;
  Vector3 nextposition{0, 0, 0};
  Vector3 lastPosition{0, 0, 0};
  StateMode state = StateMode::Jumping;
  Pim::Config::Gameplay gameplay;

  Event<> OnTouchGround;  // every landing on a trampoline and every dunk
  Event<StateMode> OnStateChanged;

  Vector3 Position() const { return nextposition; }

  // Keeps the model and takes the tuning of the player's group.
  PlayerMovement& Setup(const PlayerModel& model);
  // Sends the racer to the end segment at its next landing.
  void Finished() { forceFinish = true; }
  // The racer's ball entered its basket: fly on to the next segment.
  void Dunk();

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Jump(float speed, float jumpHeight);
  void CheckTrigger();
  void ResetPosition();
  // From where the racer is to the segment at roadIndex: Flying, or Finishing onto the end.
  void FlyOn();
  void SetState(StateMode next);
};

}  // namespace ss

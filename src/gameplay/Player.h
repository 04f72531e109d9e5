// A racer: its state, the ball it holds, and its reactions to its own motion. The human's
// throws come from the playing state's taps, a rival's from its Bot.
//
// States: Ready (bounces with the ball it got at setup, cannot throw) -> Playing (Play(), or
// any landing that turns the motion to Jumping) -> Flying, Finishing, Finished following the
// motion. Losing comes from Losing() or an empty challenge, and is left by Play() or by the
// next change of motion. Balls are obtained and thrown only while Playing or Flying.
#pragma once

#include "gameplay/PlayModel.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Racer.h"
#include "platform/base/Event.h"
#include "platform/base/Math.h"

namespace ss {

class SimpleAnimation;

class Player : public Racer {
 public:
  enum class StateMode {
    Ready = 0,
    Playing = 1,
    Losing = 2,
    Flying = 3,
    Finishing = 4,
    Finished = 5
  };

  // Ids and groups of the racer template's animation list.
  static constexpr int kHoldAnimation = 1;
  static constexpr int kThrowAnimation = 2;
  static constexpr int kBounceGroup = 1;
  static constexpr int kFlyGroup = 2;
  static constexpr int kPodiumFlightGroup = 3;
  static constexpr int kFirstPlaceGroup = 4;
  static constexpr int kOtherPlaceGroup = 5;

  Ref<SimpleAnimation> animator;
  Ref<PlayerMovement> movement;
  Ref<Transform> ballSpawnPoint;  // a held ball sits here
  Ref<Transform> ball;            // the held ball, or none
  StateMode state = StateMode::Ready;
  PlayerModel model;

  Event<StateMode> OnStateChanged;  // raised after every change of state

  StateMode State() const { return state; }
  const PlayerModel& Model() const { return model; }
  Vector3 Position() const;

  Player& Setup(const PlayerModel& model) override;
  void Play() override;
  // Sends the racer to the end segment at its next landing.
  void Finished();
  void Losing();
  static constexpr const char* kDunkText = "Gameplay/DunkText";

  // The racer's ball entered a basket; a clean one touched nothing on its way. The human's
  // dunk shows a burst and a floating "+1" ("Perfect!" when clean) over the racer.
  void Dunk(bool clean = false);
  // Lets the held ball go, untracked (a finishing racer does this).
  void ReleaseBall();
  // Throws the held ball; ignored without one, or unless Playing or Flying.
  void ShootBall();

  template <class V>
  void Fields(V& v) {
    Racer::Fields(v);
    v("animator", animator);
    v("movement", movement);
    v("ballSpawnPoint", ballSpawnPoint);
  }

 private:
  void SpawnBall();
  bool CheckForEmptyBall() const;
  bool CheckForLoseInChallenge();
  void OnMotionChanged(PlayerMovement::StateMode motion);
  void SetState(StateMode next);
  bool CanHandleBalls() const;
  Ref<Transform> CreateBall();
  void PlayAnimation(int id);
  void PlayGroup(int group);
  void ShowDunk(bool clean);

  int touchGroundListener_ = 0;
  int motionListener_ = 0;
};

}  // namespace ss

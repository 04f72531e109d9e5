// Racers on the small test track of GameplayFixture: a racer template with the real Player,
// PlayerMovement and a frame-animation list (ids 1 and 2, one clip per group 1 to 5), a ball
// template on the Ball layer, a label template, the factory's sounds as recorded clips, and an
// audio manager on the recording backend. Baskets here have no trigger: tests dunk by hand.
#pragma once

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "gameplay/Player.h"
#include "platform/audio/RecordingAudioBackend.h"

namespace ss::test {

// Placement checks with room for float rounding.
void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-3f);

class RacerTest : public GameplayTest {
 protected:
  // Animation ids of the racer template's clips of groups 1 to 5.
  static constexpr int kBounceId = 11, kFlyId = 12, kToPodiumId = 13, kFirstId = 14, kOtherId = 15;

  void SetUp() override;

 public:
  // Builds a level of these pairs with `racers` racers, a challenge when asked (with
  // `balls` starting balls), and runs one frame so segments and racers take their places.
  std::vector<Ref<Player>> Build(std::vector<glm::ivec2> pairs, int racers, bool challenge = false,
                                 int balls = 0);
  // Starts every racer, as the playing state does.
  void PlayAll();
  // Runs frames until the racer's next landing or dunk (OnTouchGround); false after 10 s.
  bool RunToTouch(const Ref<Player>& racer);
  // Runs frames until the racer's state is `state`; false after 20 s.
  bool RunToState(const Ref<Player>& racer, Player::StateMode state);
  // How often the clip of that factory sound has been played.
  int Played(const std::string& sound) const;
  // A static box collider on `layer`, centred at `at`.
  static Ref<GameObject> Box(const std::string& name, int layer, Vector3 at,
                             Vector3 size = {1, 1, 1}, bool trigger = false);
  // Ball components alive in the scene.
  static int LiveBalls();

  RecordingAudioBackend* recorder = nullptr;
};

}  // namespace ss::test

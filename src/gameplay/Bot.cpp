/*
 * Drives a rival's throws from one endless routine that starts with the component. Each round
 * reads the level's two chances afresh, idles for a random while, may hold until the bounce test
 * passes, and then asks the player to throw.
 */
#include "gameplay/Bot.h"

#include "gameplay/PlayModel.h"
#include "gameplay/Segment.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Bot);

void Bot::Start() {
  StartRoutine(Run());
}

bool Bot::AtBestMoment() const {
  // With no player, or a run that is ending, the answer is yes, so the waiting routine is released
  // instead of holding forever.
  if (!player || !player->movement) return true;
  const PlayerMovement& motion = *player->movement;
  if (motion.state == PlayerMovement::StateMode::Finishing ||
      motion.state == PlayerMovement::StateMode::Finished)
    return true;
  if (motion.state != PlayerMovement::StateMode::Jumping || !player->ball) return false;
  float best = kBestPhase;
  const auto& segments = Segment::all();
  if (motion.roadIndex >= 0 && motion.roadIndex < static_cast<int>(segments.size()) &&
      segments[motion.roadIndex] && segments[motion.roadIndex]->bestPhase > 0)
    best = segments[motion.roadIndex]->bestPhase;
  // The end is exclusive: with the default 0.5, times from 0.5 up to just under 0.6 pass.
  return motion.time >= best && motion.time < best + kAimWindow;
}

Routine Bot::Run() {
  player = GetComponent<Player>();
  co_await WaitSeconds{kStep};
  for (;;) {
    const int waitChance = PlayModel::level().rivalWaitChance;
    for (int i = 0; i < kDraws; ++i)
      if (Random::Range(0, 100) < waitChance) co_await WaitSeconds{kStep};
    const int aim = PlayModel::level().rivalAim;
    if (aim > 0 && Random::Range(0, 100) < aim)
      co_await WaitUntil{[this] { return AtBestMoment(); }};
    if (player) player->ShootBall();
    co_await WaitSeconds{kStep};
  }
}

}  // namespace ss

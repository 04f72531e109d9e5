#include "gameplay/Bot.h"

#include "platform/core/FieldIO.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Bot);

void Bot::Start() {
  StartRoutine(Run());
}

Routine Bot::Run() {
  player = GetComponent<Player>();
  co_await WaitSeconds{kStep};
  for (;;) {
    for (int i = 0; i < kDraws; ++i)
      if (Random::Range(0, 100) < kWaitChance) co_await WaitSeconds{kStep};
    if (player) player->ShootBall();
    co_await WaitSeconds{kStep};
  }
}

}  // namespace ss

#include "gameplay/Bot.h"

#include "gameplay/PlayModel.h"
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
    const int waitChance = PlayModel::level().rivalWaitChance;
    for (int i = 0; i < kDraws; ++i)
      if (Random::Range(0, 100) < waitChance) co_await WaitSeconds{kStep};
    if (player) player->ShootBall();
    co_await WaitSeconds{kStep};
  }
}

}  // namespace ss

// What the level builder asks of a racer's main component: wire it for a run, and start it.
// The racer component of the racer templates implements it.
#pragma once

#include "gameplay/PlayModel.h"
#include "ui/Base.h"

namespace ss {

class Racer : public Base {
 public:
  virtual Racer& Setup(const PlayerModel& model) = 0;
  virtual void Play() = 0;
};

}  // namespace ss

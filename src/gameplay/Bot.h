// A rival's thrower: from its first frame on it tries a throw every 0.5 to 3 seconds (five
// draws, each waiting half a second with the level's `rivalWaitChance`, 90 % by default,
// then the throw and another half second). A try while the rival holds no ball, or before
// the run starts, does nothing. A level may make the rival aim (`rivalAim`): that share of
// its throws waits for the best moment of its bounce (the segment's own, or mid-rise).
#pragma once

#include "gameplay/Player.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ss {

class Bot : public Component {
 public:
  static constexpr float kStep = 0.5f;
  static constexpr int kDraws = 5;
  static constexpr int kWaitChance = 90;     // of 100, on a level that sets no other
  static constexpr float kBestPhase = 0.5f;  // where a throw dunks on open ground
  static constexpr float kAimWindow = 0.1f;  // phase past the best moment still taken

  Ref<Player> player;  // the racer on the same object, taken when the routine starts

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
  }

 protected:
  void Start() override;

 private:
  Routine Run();
  bool AtBestMoment() const;
};

}  // namespace ss

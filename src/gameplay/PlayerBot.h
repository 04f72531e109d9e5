// Plays for the human: taps once per bounce at a moment chosen by skill, so the game can be
// played through hundreds of times to tune it. The best moment is a phase of the bounce
// (radians from the touch point); the skills miss it by a timing error in seconds, converted
// to phase with the racer's own bounce speed:
//   perfect  the best moment every time: the earliest that dunks with a little to spare
//            (`earliestPhase`), since a throw made sooner dunks sooner
//   good     a spread of 0.12 s around the middle of the heights that dunk (`bestPhase`),
//            and one bounce in twelve tapped at random
//   poor     a spread of 0.35 s around it, and one bounce in four tapped at random
// A segment whose obstacles move the heights that dunk gives its own moments
// (`Segment::bestPhase`, `Segment::earliestPhase`), which take the place of the bot's while
// the racer is on it. A perfect player also throws on each flight to the next segment, on the
// way down (`flightPhase`, radians into the flight: early among the moments, about 1.9 to
// 2.8, from which a ball reaches the next basket before the racer lands, with a little to
// spare).
// Where crates wall off the racer's basket under a stick of dynamite, the best throw sets the
// stick off (`Dynamite::hitPhase`): one throw clears the wall that ordinary throws knock down
// a crate at a time.
// On a segment with moving parts (a sliding basket, a spinning bar) the bot reads their motion
// when a bounce starts: of the moments of the band that dunks (from the earliest moment to as
// far past the best one), it looks for the first stretch at least `kMinWindow` long from which
// a throw meets the basket where it will be and passes the bar where it will be. The perfect player
// throws a little into that stretch, the others at its middle with their spread; a bounce without
// one gets no planned tap (the random taps stay). The perfect player's throw in flight is read the
// same way, over the moments of the flight that reach the basket (1.95 to 2.75), else made at
// `flightPhase`. The draws come from the bot's own generator (`seed`), so a run is the same on
// every machine and the engine's random numbers (the rivals' throws) are left as the game draws
// them. A tap goes through `tap`; by default it throws the held ball as the playing screen's tap
// does. A bounce whose moment has already passed when it is planned (the first one, which
// starts at a random phase), or that reaches its moment before the run starts or without a
// ball in hand, gets no tap.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>

#include "gameplay/Player.h"
#include "platform/core/Component.h"

namespace ss {

class Segment;

class PlayerBot : public Component {
 public:
  enum class Skill { Perfect = 0, Good = 1, Poor = 2 };

  static std::string_view Name(Skill skill);
  static std::optional<Skill> Parse(std::string_view name);

  Skill skill = Skill::Good;
  std::uint32_t seed = 1;
  float bestPhase = 0.5f;
  float earliestPhase = 0.34f;
  float flightPhase = 2.1f;   // 0: no throws in flight
  std::function<void()> tap;  // empty: the racer's ShootBall
  int taps = 0;               // taps made so far

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("skill", skill);
    v("seed", seed);
    v("bestPhase", bestPhase);
    v("earliestPhase", earliestPhase);
    v("flightPhase", flightPhase);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  float Plan();
  // Throws the held ball through `tap`, if there is one.
  void Throw();
  // The segment the racer is on; none past the track.
  const Segment* Current() const;
  // The dynamite's moment while a wall stands under the stick in the racer's lane, else the
  // segment's own advice for the skill when it gives one, otherwise the bot's own.
  float BestPhase() const;
  // The moment that hits the stick over a standing wall in the racer's lane; 0: none.
  float BlastPhase(const Segment& segment) const;
  // Moments of a hop a throw may be made from: phases `from` to `to` of a hop at `speed`
  // radians a second and `height` high; `early`: take a stretch near its start, else its middle.
  struct Reach {
    float from, to, speed, height;
    bool early;
  };
  // On a segment with moving parts, the moment of the hop to aim at (below 0: none in this
  // hop); nothing on a segment without them.
  std::optional<float> TimedPhase(const Segment& segment, const Reach& reach) const;
  // The moment of a flight to throw at: on a next segment with moving parts the first from
  // which the ball gets past them, else `flightPhase`.
  float PlanFlight() const;

  Ref<Player> player_;
  std::mt19937 random_;
  float target_ = -1;  // phase to tap at in this bounce; below 0: none
  float lastPhase_ = 1e9f;
  float flightTarget_ = 0;  // phase to throw at in this flight
  bool flying_ = false;     // in a flight at the last frame
};

}  // namespace ss

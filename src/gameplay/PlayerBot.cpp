#include "gameplay/PlayerBot.h"
#include "platform/core/FieldIO.h"

#include <cmath>

#include "gameplay/Dynamite.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/Segment.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics.h"

namespace ss {

SS_COMPONENT(PlayerBot);

namespace {
constexpr float kPi = 3.1415927f;
// A stick stands over the racer's lane when it is within half a lane of the lane's middle;
// its wall is the crates that reach into a ball of kWallRadius kWallBelow under it (its own
// column, not the neighbours' a lane away).
constexpr float kLaneHalfWidth = 0.5f;
constexpr float kWallBelow = 1.0f;
constexpr float kWallRadius = 0.5f;

struct Spread {
  float seconds;      // standard deviation of the timing error
  float randomShare;  // share of bounces tapped at any moment
};

Spread SpreadOf(PlayerBot::Skill skill) {
  switch (skill) {
    case PlayerBot::Skill::Perfect:
      return {0, 0};
    case PlayerBot::Skill::Good:
      return {0.12f, 1.0f / 12};
    case PlayerBot::Skill::Poor:
      return {0.35f, 0.25f};
  }
  return {0, 0};
}
}  // namespace

std::string_view PlayerBot::Name(Skill skill) {
  switch (skill) {
    case Skill::Perfect:
      return "perfect";
    case Skill::Good:
      return "good";
    case Skill::Poor:
      return "poor";
  }
  return "good";
}

std::optional<PlayerBot::Skill> PlayerBot::Parse(std::string_view name) {
  for (Skill s : {Skill::Perfect, Skill::Good, Skill::Poor})
    if (Name(s) == name) return s;
  return std::nullopt;
}

void PlayerBot::Start() {
  player_ = GetComponent<Player>();
  random_.seed(seed);
}

float PlayerBot::BlastPhase(const Segment& segment) const {
  const Transform& frame = segment.transform();
  const float laneX = frame.InverseTransformPoint(player_->movement->nextposition).x;
  for (const Ref<Dynamite>& stick : segment.gameObject().GetComponentsInChildren<Dynamite>()) {
    if (!stick || stick->hitPhase <= 0 || stick->gameObject().destroying()) continue;
    const Vector3 at = stick->transform().position();
    if (std::abs(frame.InverseTransformPoint(at).x - laneX) > kLaneHalfWidth) continue;
    // The wall: crates right under the stick, in its own column only.
    if (!Physics::OverlapSphere(at - stick->transform().up() * kWallBelow, kWallRadius,
                                PhysicsLayer::Mask(PhysicsLayer::Block()))
             .empty())
      return stick->hitPhase;
  }
  return 0;
}

float PlayerBot::BestPhase() const {
  const auto& segments = Segment::all();
  const int road = player_->movement->roadIndex;
  if (road < 0 || road >= static_cast<int>(segments.size()) || !segments[road])
    return skill == Skill::Perfect ? earliestPhase : bestPhase;
  const Segment& segment = *segments[road];
  if (const float blast = BlastPhase(segment); blast > 0) return blast;
  if (skill == Skill::Perfect) {
    if (segment.earliestPhase > 0) return segment.earliestPhase;
    // A segment that moves the band without saying where it starts: its middle.
    if (segment.bestPhase > 0) return segment.bestPhase;
    return earliestPhase;
  }
  return segment.bestPhase > 0 ? segment.bestPhase : bestPhase;
}

float PlayerBot::Plan() {
  const Spread spread = SpreadOf(skill);
  const float best = BestPhase();
  std::uniform_real_distribution<float> unit(0, 1);
  if (spread.randomShare > 0 && unit(random_) < spread.randomShare)
    return std::uniform_real_distribution<float>(0, kPi)(random_);
  if (spread.seconds <= 0) return best;
  const float speed = player_ && player_->movement ? player_->movement->gameplay.speed.x : 1;
  const float error = std::normal_distribution<float>(0, spread.seconds)(random_);
  return std::clamp(best + error * speed, 0.0f, kPi);
}

void PlayerBot::Update() {
  if (!player_ || !player_->movement) return;
  const PlayerMovement& motion = *player_->movement;
  if (motion.state == PlayerMovement::StateMode::Flying) {
    // A perfect player also throws once on the way down to the next trampoline, at the
    // moment from which the ball can reach the next basket.
    if (skill == Skill::Perfect && flightPhase > 0 && motion.time >= flightPhase &&
        lastPhase_ < flightPhase)
      Throw();
    lastPhase_ = motion.time;
    return;
  }
  if (motion.state != PlayerMovement::StateMode::Jumping) {
    lastPhase_ = 1e9f;
    return;
  }
  // A new bounce starts when the phase falls back (a landing sets it to 0).
  if (motion.time < lastPhase_) {
    target_ = Plan();
    if (motion.time > target_) target_ = -1;
  }
  lastPhase_ = motion.time;
  if (target_ < 0 || motion.time < target_) return;
  // The moment has come: tap if there is a throw to make, otherwise wait for the next bounce.
  target_ = -1;
  if (player_->State() == Player::StateMode::Playing) Throw();
}

void PlayerBot::Throw() {
  if (!player_->ball) return;
  ++taps;
  if (tap)
    tap();
  else
    player_->ShootBall();
}

}  // namespace ss

#include "gameplay/PlayerBot.h"
#include "platform/core/FieldIO.h"

#include <cmath>

#include "gameplay/Dynamite.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/Segment.h"
#include "gameplay/SlidingBasket.h"
#include "gameplay/SpinningBar.h"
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

// Moments of a bounce tried for a throw past moving parts, a stretch short of kMinWindow not
// taken, and how far into the stretch a perfect player throws.
constexpr float kScanStep = 0.01f;
constexpr float kMinWindow = 0.06f;
constexpr float kSpare = 0.03f;
// The moments of a flight from which a ball reaches the next basket (1.9 to 2.8), with a
// little to spare, for a throw timed past moving parts.
constexpr float kFlightFirst = 1.95f;
constexpr float kFlightLast = 2.75f;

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

const Segment* PlayerBot::Current() const {
  const auto& segments = Segment::all();
  const int road = player_->movement->roadIndex;
  if (road < 0 || road >= static_cast<int>(segments.size()) || !segments[road]) return nullptr;
  return segments[static_cast<size_t>(road)].get();
}

float PlayerBot::BestPhase() const {
  const Segment* current = Current();
  if (!current) return skill == Skill::Perfect ? earliestPhase : bestPhase;
  const Segment& segment = *current;
  if (const float blast = BlastPhase(segment); blast > 0) return blast;
  if (skill == Skill::Perfect) {
    if (segment.earliestPhase > 0) return segment.earliestPhase;
    // A segment that moves the band without saying where it starts: its middle.
    if (segment.bestPhase > 0) return segment.bestPhase;
    return earliestPhase;
  }
  return segment.bestPhase > 0 ? segment.bestPhase : bestPhase;
}

std::optional<float> PlayerBot::TimedPhase(const Segment& segment, const Reach& reach) const {
  const auto slides = segment.gameObject().GetComponentsInChildren<SlidingBasket>();
  const auto bars = segment.gameObject().GetComponentsInChildren<SpinningBar>();
  if (slides.empty() && bars.empty()) return std::nullopt;
  const PlayerMovement& motion = *player_->movement;
  const float now = motion.time;
  const Vector3 hand =
      player_->ballSpawnPoint ? player_->ballSpawnPoint->position() : transform().position();
  const Vector3 velocity(0, motion.gameplay.ballVelocity.y, motion.gameplay.ballVelocity.x);
  const auto clear = [&](float phase) {
    const float ahead = (phase - now) / std::max(reach.speed, 1e-3f);
    // The hand moves with the hop: along the line of the hop and up and down its half sine.
    const Vector3 from = hand +
                         (motion.nextposition - motion.lastPosition) * ((phase - now) / kPi) +
                         Vector3(0, reach.height * (std::sin(phase) - std::sin(now)), 0);
    for (const Ref<SlidingBasket>& slide : slides)
      if (slide && !slide->Catches(from, velocity, ahead)) return false;
    for (const Ref<SpinningBar>& bar : bars)
      if (bar && !bar->Clears(from, velocity, ahead)) return false;
    return true;
  };
  float start = -1, end = -1;
  for (float phase = std::max(reach.from, now); phase <= reach.to + 1e-4f; phase += kScanStep) {
    if (clear(phase)) {
      if (start < 0) start = phase;
      end = phase;
      continue;
    }
    if (start >= 0 && end - start >= kMinWindow - 1e-4f) break;
    start = -1;
  }
  if (start < 0 || end - start < kMinWindow - 1e-4f) return -1.0f;
  return reach.early ? start + std::min(kSpare, (end - start) / 2) : (start + end) / 2;
}

float PlayerBot::PlanFlight() const {
  const Segment* next = Current();
  if (!next) return flightPhase;
  const PlayerMovement& motion = *player_->movement;
  const Reach flight{kFlightFirst, kFlightLast, motion.gameplay.speed.y, motion.gameplay.jump.z,
                     true};
  const auto timed = TimedPhase(*next, flight);
  return timed && *timed > 0 ? *timed : flightPhase;
}

float PlayerBot::Plan() {
  const Spread spread = SpreadOf(skill);
  float best = BestPhase();
  std::uniform_real_distribution<float> unit(0, 1);
  if (spread.randomShare > 0 && unit(random_) < spread.randomShare)
    return std::uniform_real_distribution<float>(0, kPi)(random_);
  if (const Segment* segment = Current()) {
    const float earliest = segment->earliestPhase > 0 ? segment->earliestPhase : earliestPhase;
    const float middle = segment->bestPhase > 0 ? segment->bestPhase : bestPhase;
    // The band that dunks: from the earliest moment to as far past the best one.
    const Reach bounce{earliest, middle + (middle - earliest), player_->movement->gameplay.speed.x,
                       player_->movement->gameplay.jump.y, skill == Skill::Perfect};
    if (const auto timed = TimedPhase(*segment, bounce)) {
      if (*timed < 0) return -1;
      best = *timed;
    }
  }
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
    // moment from which the ball can reach the next basket (read off its moving parts).
    if (skill == Skill::Perfect && flightPhase > 0) {
      // A new flight: just taken off, or flying on after a dunk in flight.
      if (!flying_ || motion.time < lastPhase_) flightTarget_ = PlanFlight();
      if (motion.time >= flightTarget_ && lastPhase_ < flightTarget_) Throw();
    }
    lastPhase_ = motion.time;
    flying_ = true;
    return;
  }
  flying_ = false;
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

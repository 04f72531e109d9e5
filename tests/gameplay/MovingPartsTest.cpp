// The segments whose parts move on the game clock, on the shipped content in real physics:
// the sliding basket and the spinning bar, thrown at by a real racer's real balls, and the
// player bot reading them.
#include <gtest/gtest.h>

#include <cmath>

#include "TestRuntime.h"
#include "gameplay/Ball.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerBot.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "gameplay/SlidingBasket.h"
#include "gameplay/SpinningBar.h"
#include "platform/physics/Rigidbody.h"

namespace ss::test {
namespace {

constexpr int kSlide = 4;  // the sliding basket's segment number
constexpr int kSpin = 5;   // the spinning bar's

class MovingPartsTest : public RuntimeTest {
 protected:
  // Builds the shipped track of `pairs` in `theme` for the human alone (or with a rival),
  // starts the race and returns the human's racer.
  Ref<Player> Race(int theme, SegmentPairs pairs, bool rival = false) {
    runtime();
    track_ = std::move(pairs);
    PlayModel::Reset();
    PimFactory::HUD::Reset();
    PlayModel::level().theme = theme;
    PlayModel::level().segments = &track_;
    PlayModel::players() = {{0, 0, 0, 0}};
    if (rival) PlayModel::players().push_back({1, 3, 3, 3});
    Playground::Instance()->Load();
    RunFrames(1);
    Playground::Play();
    return Playground::player().As<Player>();
  }
  // Runs to the moment `phase` of a bounce with the ball in hand, calls `aim` (which may set
  // the moving parts up for the throw), throws, and tells whether the ball dunked (the racer
  // then flies on or finishes).
  template <class Aim>
  bool ThrowAt(const Ref<Player>& racer, float phase, Aim aim) {
    const auto ready = [&] {
      return racer->movement->state == PlayerMovement::StateMode::Jumping && racer->ball &&
             racer->State() == Player::StateMode::Playing &&
             std::abs(racer->movement->time - phase) < 0.01f;
    };
    EXPECT_TRUE(runtime().RunUntil(ready, 60 * 20)) << "no bounce reached phase " << phase;
    aim();
    const int road = racer->movement->roadIndex;
    racer->ShootBall();
    return runtime().RunUntil([&] { return racer->movement->roadIndex != road; }, 150);
  }
  // Lets a player bot of `skill` play the human through `pairs` alone, throwing only in its
  // bounces, until it starts finishing.
  Ref<PlayerBot> PlayThrough(int theme, SegmentPairs pairs, PlayerBot::Skill skill) {
    Ref<Player> racer = Race(theme, std::move(pairs));
    Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
    bot->skill = skill;
    bot->seed = 7;
    bot->flightPhase = 0;
    const bool finished = runtime().RunUntil(
        [&] { return racer->movement->state == PlayerMovement::StateMode::Finishing; }, 60 * 120);
    EXPECT_TRUE(finished) << "the bot did not get through the track in two minutes";
    return finished ? bot : Ref<PlayerBot>();
  }
  // Seconds from the ball's release to the segment's basket line, as it flies.
  static float Flight(const Player& racer, const Segment& segment) {
    const float z = segment.transform().InverseTransformPoint(racer.ball->position()).z;
    const float basket = segment.transform().InverseTransformPoint(segment.basket->position()).z;
    return (basket - z) / PimConfig::Gameplay().ballVelocity.x;
  }

  SegmentPairs track_;
};

// The basket is where the ball comes down only if the throw was timed for where it would be:
// the same throw dunks when the slide brings the basket under the ball as it comes down, and
// misses when the basket was under the ball at the throw and has slid on by then.
TEST_F(MovingPartsTest, ASlidingBasketIsMissedByAThrowTimedForWhereItWas) {
  constexpr float kPhase = 0.45f;  // a throw from mid-bounce, which dunks on open ground
  for (int theme = 0; theme < 3; ++theme) {
    for (bool timed : {true, false}) {
      SCOPED_TRACE("theme " + std::to_string(theme) + (timed ? ", timed" : ", where it was"));
      Ref<Player> racer = Race(theme, {{kSlide, 0}, {kSlide, 0}});
      Segment& segment = *Segment::all()[0];
      Ref<SlidingBasket> slide = segment.gameObject().GetComponentInChildren<SlidingBasket>();
      ASSERT_TRUE(slide);
      const float amplitude = slide->amplitude;
      EXPECT_GT(amplitude, 0.5f) << "a slide too small to see";
      float arrival = 0, now = 0;
      const bool dunked = ThrowAt(racer, kPhase, [&] {
        const Vector3 hand = racer->ball->position();
        const float flight = Flight(*racer, segment);
        // The slide's start moment that puts the basket right under the ball at the moment
        // that matters (the ball's arrival, or the throw), the other moment as far as can be.
        float bestPhase = 0, bestScore = 1e9f;
        for (int i = 0; i < 628; ++i) {
          slide->phase = 0.01f * static_cast<float>(i);
          const float atArrival = slide->Gap(hand, flight), atThrow = slide->Gap(hand, 0);
          const float score = timed ? atArrival : atThrow - 0.1f * atArrival;
          if (score < bestScore) bestScore = score, bestPhase = slide->phase;
        }
        slide->phase = bestPhase;
        arrival = slide->Gap(hand, flight);
        now = slide->Gap(hand, 0);
      });
      if (timed) {
        EXPECT_LT(arrival, 0.05f);
        EXPECT_TRUE(dunked) << "the basket was under the ball as it came down";
      } else {
        EXPECT_LT(now, 0.05f);
        // Past the basket's rim and the ball's own half: no part of the ball meets the hoop.
        ASSERT_GT(arrival, 0.9f) << "the basket slid too little in a ball's flight";
        EXPECT_FALSE(dunked) << "the basket had slid " << arrival << " away";
      }
    }
  }
}

// The baskets slide on the game clock: they leave their lane's line and come back to it once a
// period, and two races from the same start are at the same place at the same moment.
TEST_F(MovingPartsTest, ASlidingBasketMovesOnTheGameClockAlike) {
  std::vector<float> first;
  for (int race = 0; race < 2; ++race) {
    Race(1, {{kSlide, 2}});
    Transform& baskets = *Segment::all()[0]->basket;
    Ref<SlidingBasket> slide = baskets.gameObject().GetComponent<SlidingBasket>();
    ASSERT_TRUE(slide);
    std::vector<float> xs;
    const int frames = static_cast<int>(std::lround(slide->period * 60));
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      xs.push_back(baskets.localPosition().x);
      left = std::min(left, xs.back());
      right = std::max(right, xs.back());
    }
    // Round the template's place (the middle of the lanes), as far to each side.
    EXPECT_NEAR(right, slide->amplitude, 0.02f);
    EXPECT_NEAR(left, -slide->amplitude, 0.02f);
    EXPECT_NEAR(xs.back(), xs.front(), 0.05f) << "back where it was after a period";
    if (race == 0)
      first = xs;
    else
      EXPECT_EQ(xs, first);
    runtime_.reset();
  }
}

// The bot reads the moving parts: every throw of the perfect player meets the sliding basket
// where it will be and passes the spinning bar, and dunks, so it takes one throw per segment.
// The good player mostly dunks too.
TEST_F(MovingPartsTest, ThePlayerBotTimesItsThrowsForTheMovingParts) {
  for (int theme = 0; theme < 3; ++theme) {
    for (int part : {kSlide, kSpin})
      for (PlayerBot::Skill skill : {PlayerBot::Skill::Perfect, PlayerBot::Skill::Good}) {
        SCOPED_TRACE("theme " + std::to_string(theme) + " segment " + std::to_string(part) + " " +
                     std::string(PlayerBot::Name(skill)));
        const SegmentPairs track = {{part, 0}, {part, 1}, {part, 2}, {part, 0}};
        Ref<PlayerBot> bot = PlayThrough(theme, track, skill);
        ASSERT_TRUE(bot);
        const int dunks = static_cast<int>(track.size());
        if (skill == PlayerBot::Skill::Perfect)
          EXPECT_EQ(bot->taps, dunks) << "a perfect throw missed";
        else
          EXPECT_LE(bot->taps, 2 * dunks + 2) << "the good player missed most of its throws";
      }
  }
}

// A bounce from which no throw can meet the basket gets no throw: the bot waits for the next.
// The slide is set so that, all through the next bounce's band, the ball would come down where
// the basket is not; then so that it would come down in it.
TEST_F(MovingPartsTest, ThePlayerBotLetsABouncePassWhenTheBasketCannotBeMet) {
  for (bool reachable : {false, true}) {
    SCOPED_TRACE(reachable ? "the basket can be met" : "the basket cannot be met");
    Ref<Player> racer = Race(0, {{kSlide, 0}, {kSlide, 0}});
    Segment& segment = *Segment::all()[0];
    Ref<SlidingBasket> slide = segment.gameObject().GetComponentInChildren<SlidingBasket>();
    ASSERT_TRUE(slide);
    Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
    bot->skill = PlayerBot::Skill::Perfect;
    bot->flightPhase = 0;
    std::vector<float> taps;
    bot->tap = [&taps, racer] { taps.push_back(racer->movement->time); };
    const PlayerMovement& motion = *racer->movement;
    // Late in a bounce, before the next one starts and is planned.
    ASSERT_TRUE(runtime().RunUntil([&] { return motion.time > 2.5f && racer->ball; }, 60 * 10));
    const float now = motion.time, speed = motion.gameplay.speed.x;
    const Vector3 hand = racer->ball->position();
    const Vector3 velocity(0, motion.gameplay.ballVelocity.y, motion.gameplay.ballVelocity.x);
    // Whether the ball thrown from phase p of the next bounce meets the basket.
    const auto meets = [&](float p) {
      const Vector3 from =
          hand + Vector3(0, motion.gameplay.jump.y * (std::sin(p) - std::sin(now)), 0);
      return slide->Catches(from, velocity, (PlayerMovement::kPi - now + p) / speed);
    };
    bool found = false;
    for (int i = 0; i < 628 && !found; ++i) {
      slide->phase = 0.01f * static_cast<float>(i);
      int met = 0;
      for (float p = bot->earliestPhase; p <= 2 * bot->bestPhase - bot->earliestPhase; p += 0.01f)
        met += meets(p) ? 1 : 0;
      found = reachable ? met >= 20 : met == 0;
    }
    ASSERT_TRUE(found);
    taps.clear();
    // Through the next bounce to its landing.
    const auto landed = [&] { return motion.time < 0.1f; };
    ASSERT_TRUE(runtime().RunUntil(landed, 60 * 2));
    RunFrames(10);
    ASSERT_TRUE(runtime().RunUntil(landed, 60 * 4));
    EXPECT_EQ(taps.size(), reachable ? 1u : 0u);
  }
}

// A ball that meets the spinning bar is knocked away, back towards the thrower, and does not
// dunk; the same throw made when the bar will have passed dunks.
TEST_F(MovingPartsTest, ASpinningBarKnocksAwayABallThatMeetsItAndLetsOneByOnceItHasPassed) {
  constexpr float kPhase = 0.45f;
  for (int theme = 0; theme < 3; ++theme) {
    for (bool meets : {true, false}) {
      SCOPED_TRACE("theme " + std::to_string(theme) + (meets ? ", meets the bar" : ", passes"));
      Ref<Player> racer = Race(theme, {{kSpin, 0}, {kSpin, 0}});
      Ref<SpinningBar> bar = Segment::all()[0]->gameObject().GetComponentInChildren<SpinningBar>();
      ASSERT_TRUE(bar);
      Ref<GameObject> ball;
      const bool dunked = ThrowAt(racer, kPhase, [&] {
        ball = Ref<GameObject>(racer->ball->gameObject());
        const Vector3 hand = racer->ball->position();
        const Vector3 velocity(0, PimConfig::Gameplay().ballVelocity.y,
                               PimConfig::Gameplay().ballVelocity.x);
        // The middle of the longest stretch of start angles that hits (or that passes).
        int best = -1, bestLength = 0, length = 0;
        for (int i = 0; i < 2 * 629; ++i) {
          bar->angle = 0.01f * static_cast<float>(i % 629);
          length = bar->Clears(hand, velocity, 0) != meets ? length + 1 : 0;
          if (length > bestLength) bestLength = length, best = i - length / 2;
        }
        ASSERT_GT(bestLength, 10);
        bar->angle = 0.01f * static_cast<float>(best % 629);
      });
      if (!meets) {
        EXPECT_TRUE(dunked) << "a throw clear of the bar";
        continue;
      }
      EXPECT_FALSE(dunked) << "a throw into the bar";
      ASSERT_TRUE(ball);
      EXPECT_FALSE(ball->GetComponent<Ball>()) << "a knocked ball is out of play";
      auto body = ball->GetComponent<Rigidbody>();
      ASSERT_TRUE(body);
      const float barZ = bar->transform().position().z;
      EXPECT_LT(ball->transform().position().z, barZ) << "the ball was not knocked back";
    }
  }
}

// The bar turns on the game clock at its speed, and the same frames give the same turn.
TEST_F(MovingPartsTest, ASpinningBarTurnsOnTheGameClock) {
  for (int theme = 0; theme < 3; ++theme) {
    Race(theme, {{kSpin, 2}});
    Ref<SpinningBar> bar = Segment::all()[0]->gameObject().GetComponentInChildren<SpinningBar>();
    ASSERT_TRUE(bar);
    EXPECT_GT(std::abs(bar->speed), 1.0f) << "a bar too slow to read";
    const Quaternion start = bar->transform().localRotation();
    const float angle = bar->angle;
    RunFrames(30);
    const float turned = std::remainder(bar->angle - angle, 6.2831853f);
    EXPECT_NEAR(turned, std::remainder(bar->speed * 0.5f, 6.2831853f), 1e-3f);
    // The object itself turned by as much, about the track's direction.
    const Quaternion change = glm::inverse(start) * bar->transform().localRotation();
    EXPECT_NEAR(std::abs(glm::dot(change, glm::angleAxis(turned, Vector3(0, 0, 1)))), 1, 1e-4f);
    runtime_.reset();
  }
}

}  // namespace
}  // namespace ss::test

// The player bot on the small test track, whose baskets have no trigger: no throw scores, so
// the racer bounces in place and the bot gets a try at every bounce.
#include "gameplay/PlayerBot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "RacerFixture.h"
#include "gameplay/Dynamite.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/Segment.h"

namespace ss::test {
namespace {

using Skill = PlayerBot::Skill;

class PlayerBotTest : public RacerTest {
 protected:
  // The phase of every tap over `bounces` bounces of a started racer.
  std::vector<float> TapPhases(Skill skill, std::uint32_t seed, int bounces = 40) {
    Ref<Player> racer = Build({{0, 0}, {0, 0}}, 1)[0];
    Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
    bot->skill = skill;
    bot->seed = seed;
    std::vector<float> phases;
    bot->tap = [&phases, racer] {
      phases.push_back(racer->movement->time);
      racer->ShootBall();
    };
    PlayAll();
    for (int i = 0; i < bounces; ++i) EXPECT_TRUE(RunToTouch(racer));
    EXPECT_EQ(bot->taps, static_cast<int>(phases.size()));
    return phases;
  }
  static float Spread(const std::vector<float>& phases, float around) {
    float sum = 0;
    for (float p : phases) sum += (p - around) * (p - around);
    return std::sqrt(sum / static_cast<float>(std::max<size_t>(phases.size(), 1)));
  }
};

// A perfect player throws as early in the bounce as a throw still dunks, so that it dunks
// first; the other skills aim at the middle of the band.
TEST_F(PlayerBotTest, APerfectPlayerTapsAtTheEarliestSureMomentOfEveryBounce) {
  const std::vector<float> phases = TapPhases(Skill::Perfect, 1, 12);
  const float earliest = PlayerBot().earliestPhase;
  ASSERT_LT(earliest, PlayerBot().bestPhase);
  // The first bounce may start past the moment (its phase starts at random up to 0.5).
  ASSERT_GE(phases.size(), 11u);
  for (float p : phases) {
    EXPECT_GE(p, earliest);
    EXPECT_LT(p, earliest + 1.0f / 60 + 1e-4f);  // within the frame that reaches it
  }
}

// A segment whose obstacles move the heights that dunk gives its own moments, and the bot
// follows them while the racer is on that segment: the perfect player the earliest one when
// the segment gives it, else the segment's best.
TEST_F(PlayerBotTest, ASegmentsOwnMomentsTakeThePlaceOfTheBots) {
  struct Case {
    Skill skill;
    float best, earliest, expected;
  };
  const Case cases[] = {{Skill::Perfect, 1.2f, 0, 1.2f},
                        {Skill::Perfect, 1.2f, 0.9f, 0.9f},
                        {Skill::Good, 1.2f, 0.9f, 1.2f}};
  for (const Case& c : cases) {
    Ref<Player> racer = Build({{0, 0}, {0, 0}}, 1)[0];
    ASSERT_FALSE(Segment::all().empty());
    Segment::all()[0]->bestPhase = c.best;
    Segment::all()[0]->earliestPhase = c.earliest;
    Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
    bot->skill = c.skill;
    std::vector<float> phases;
    bot->tap = [&phases, racer] { phases.push_back(racer->movement->time); };
    PlayAll();
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(RunToTouch(racer));
    ASSERT_GE(phases.size(), 5u);
    float sum = 0;
    for (float p : phases) sum += p;
    const float mean = sum / static_cast<float>(phases.size());
    // Good taps spread around its moment; the perfect player hits it within a frame.
    EXPECT_NEAR(mean, c.expected, c.skill == Skill::Perfect ? 1.0f / 60 + 1e-4f : 0.15f)
        << PlayerBot::Name(c.skill) << " best " << c.best << " earliest " << c.earliest;
  }
}

// Where crates wall off the racer's basket under a stick of dynamite, every skill aims at the
// stick (the perfect player exactly); once the wall is gone, back to the segment's moment.
TEST_F(PlayerBotTest, AWallUnderDynamiteInTheLaneIsBlownFirst) {
  Ref<Player> racer = Build({{0, 0}, {0, 0}}, 1)[0];
  ASSERT_FALSE(Segment::all().empty());
  Transform& segment = Segment::all()[0]->transform();
  const Vector3 lane = racer->movement->nextposition;
  // A stick a lane aside over its own crate (met first), and one over this lane's crate.
  auto aside = Box("Aside", PhysicsLayer::Dynamite(), lane + Vector3(2, 8, 5), {0.3f, 0.5f, 0.3f});
  aside->AddComponent<Dynamite>()->hitPhase = 1.4f;
  aside->transform().SetParent(&segment);
  Box("AsideCrate", PhysicsLayer::Block(), lane + Vector3(2, 7.2f, 5), {0.7f, 0.7f, 0.7f});
  auto stick = Box("Stick", PhysicsLayer::Dynamite(), lane + Vector3(0, 8, 5), {0.3f, 0.5f, 0.3f});
  stick->AddComponent<Dynamite>()->hitPhase = 1.1f;
  stick->transform().SetParent(&segment);
  auto crate = Box("Crate", PhysicsLayer::Block(), lane + Vector3(0, 7.2f, 5), {0.7f, 0.7f, 0.7f});
  RunFrames(1);
  Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
  bot->skill = Skill::Perfect;
  std::vector<float> phases;
  bot->tap = [&phases, racer] { phases.push_back(racer->movement->time); };
  PlayAll();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(RunToTouch(racer));
  ASSERT_GE(phases.size(), 3u);
  for (float p : phases) EXPECT_NEAR(p, 1.1f, 1.0f / 60 + 1e-4f);
  // The wall goes (as a blast would take it): the open-ground moment again.
  // A bounce already planned keeps its moment.
  Destroy(crate);
  ASSERT_TRUE(RunToTouch(racer));
  phases.clear();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(RunToTouch(racer));
  ASSERT_GE(phases.size(), 3u);
  for (float p : phases) EXPECT_NEAR(p, bot->earliestPhase, 1.0f / 60 + 1e-4f);
}

TEST_F(PlayerBotTest, TheSpreadOfTheTapsGrowsFromGoodToPoor) {
  const std::vector<float> good = TapPhases(Skill::Good, 7);
  const std::vector<float> poor = TapPhases(Skill::Poor, 7);
  ASSERT_GE(good.size(), 30u);
  ASSERT_GE(poor.size(), 30u);
  const float goodSpread = Spread(good, 0.5f), poorSpread = Spread(poor, 0.5f);
  EXPECT_GT(goodSpread, 0.05f);
  EXPECT_GT(poorSpread, goodSpread * 1.5f);
}

// Each level built anew starts its racer at another random phase, so the frames that reach
// a moment differ by up to one frame of phase; the moments themselves are the seed's.
TEST_F(PlayerBotTest, TheSameSeedTapsAtTheSameMoments) {
  auto same = [](const std::vector<float>& a, const std::vector<float>& b, float eps) {
    // The first bounce may be skipped in one run and not the other; compare from the back.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 1; i <= n - 1; ++i)
      if (std::abs(a[a.size() - i] - b[b.size() - i]) > eps) return false;
    return n >= 10;
  };
  const std::vector<float> first = TapPhases(Skill::Good, 3, 15);
  const std::vector<float> again = TapPhases(Skill::Good, 3, 15);
  const std::vector<float> other = TapPhases(Skill::Good, 4, 15);
  EXPECT_TRUE(same(first, again, 1.0f / 60 + 1e-3f));
  EXPECT_FALSE(same(first, other, 1.0f / 60 + 1e-3f));
}

// No tap before the run starts; in flight only the perfect player throws, once, on the way
// down at its flight moment.
TEST_F(PlayerBotTest, NoTapBeforeTheRunStartsAndInFlightOnlyThePerfectPlayers) {
  for (Skill skill : {Skill::Perfect, Skill::Good, Skill::Poor}) {
    Ref<Player> racer = Build({{0, 0}, {0, 0}, {0, 0}}, 1)[0];
    Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
    bot->skill = skill;
    std::vector<float> flightPhases;
    bot->tap = [&flightPhases, racer] {
      if (racer->movement->state == PlayerMovement::StateMode::Flying)
        flightPhases.push_back(racer->movement->time);
      racer->ShootBall();
    };
    RunFrames(400);  // Ready: bouncing, holding the ball, not started
    EXPECT_EQ(bot->taps, 0) << PlayerBot::Name(skill);
    PlayAll();
    ASSERT_TRUE(RunToTouch(racer));
    racer->Dunk();  // flying to the next segment, with a new ball
    ASSERT_EQ(racer->movement->state, PlayerMovement::StateMode::Flying);
    ASSERT_TRUE(racer->ball) << PlayerBot::Name(skill);
    ASSERT_TRUE(RunToTouch(racer));
    if (skill == Skill::Perfect) {
      ASSERT_EQ(flightPhases.size(), 1u);
      EXPECT_NEAR(flightPhases[0], bot->flightPhase, 1.0f / 60 + 1e-4f);
    } else {
      EXPECT_TRUE(flightPhases.empty()) << PlayerBot::Name(skill);
    }
  }
}

TEST(PlayerBotSkill, NamesReadBackAndUnknownNamesAreRefused) {
  for (Skill s : {Skill::Perfect, Skill::Good, Skill::Poor})
    EXPECT_EQ(PlayerBot::Parse(PlayerBot::Name(s)), s);
  EXPECT_FALSE(PlayerBot::Parse("expert"));
  EXPECT_FALSE(PlayerBot::Parse(""));
}

}  // namespace
}  // namespace ss::test

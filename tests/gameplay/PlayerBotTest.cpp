// The player bot on the small test track, whose baskets have no trigger: no throw scores, so
// the racer bounces in place and the bot gets a try at every bounce.
#include "gameplay/PlayerBot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "RacerFixture.h"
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

TEST_F(PlayerBotTest, APerfectPlayerTapsAtTheBestMomentOfEveryBounce) {
  const std::vector<float> phases = TapPhases(Skill::Perfect, 1, 12);
  // The first bounce may start past the moment (its phase starts at random up to 0.5).
  ASSERT_GE(phases.size(), 11u);
  for (float p : phases) {
    EXPECT_GE(p, 0.5f);
    EXPECT_LT(p, 0.5f + 1.0f / 60 + 1e-4f);  // within the frame that reaches it
  }
}

// A segment whose obstacles move the heights that dunk gives its own moment, and the bot
// follows it while the racer is on that segment.
TEST_F(PlayerBotTest, ASegmentsOwnBestMomentTakesThePlaceOfTheBots) {
  Ref<Player> racer = Build({{0, 0}, {0, 0}}, 1)[0];
  ASSERT_FALSE(Segment::all().empty());
  Segment::all()[0]->bestPhase = 1.2f;
  Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
  bot->skill = Skill::Perfect;
  std::vector<float> phases;
  bot->tap = [&phases, racer] { phases.push_back(racer->movement->time); };
  PlayAll();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(RunToTouch(racer));
  ASSERT_GE(phases.size(), 5u);
  for (float p : phases) {
    EXPECT_GE(p, 1.2f);
    EXPECT_LT(p, 1.2f + 1.0f / 60 + 1e-4f);
  }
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

TEST_F(PlayerBotTest, NoTapBeforeTheRunStartsOrWhileFlying) {
  Ref<Player> racer = Build({{0, 0}, {0, 0}, {0, 0}}, 1)[0];
  Ref<PlayerBot> bot = racer->gameObject().AddComponent<PlayerBot>();
  bot->skill = Skill::Perfect;
  RunFrames(400);  // Ready: bouncing, holding the ball, not started
  EXPECT_EQ(bot->taps, 0);
  PlayAll();
  ASSERT_TRUE(RunToTouch(racer));
  racer->Dunk();  // flying to the next segment
  ASSERT_EQ(racer->movement->state, PlayerMovement::StateMode::Flying);
  const int before = bot->taps;
  ASSERT_TRUE(RunToTouch(racer));
  EXPECT_EQ(bot->taps, before);
}

TEST(PlayerBotSkill, NamesReadBackAndUnknownNamesAreRefused) {
  for (Skill s : {Skill::Perfect, Skill::Good, Skill::Poor})
    EXPECT_EQ(PlayerBot::Parse(PlayerBot::Name(s)), s);
  EXPECT_FALSE(PlayerBot::Parse("expert"));
  EXPECT_FALSE(PlayerBot::Parse(""));
}

}  // namespace
}  // namespace ss::test

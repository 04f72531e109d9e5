/*
 * Runs particle systems in fixed steps and checks the number, age, motion and look of their
 * particles. Make configures a system while its object is inactive, so its settings are in place
 * when it wakes; then it plays by itself, or waits for Emit or Play if playOnAwake is off. Tests
 * that count emitted particles use long lifetimes where deaths would blur the count. Stopping ends
 * emission only: live particles go on ageing, and the system counts as alive until the last is
 * gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestRuntime.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Random.h"

namespace ss::test {
namespace {

// Steps of 0.125 s are exact in binary, so counts and ages below come out exactly.
constexpr float kStep = 0.125f;

class ParticleSystemTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }

  // A system configured before it wakes; it plays on enable unless told otherwise.
  template <class F>
  Ref<ParticleSystem> Make(F&& configure, const std::string& name = "Sparks") {
    auto go = GameObject::Create(name);
    // Waking checks the settings and may start playback, so the object stays inactive until
    // configure has run.
    go->SetActive(false);
    auto s = go->AddComponent<ParticleSystem>();
    configure(*s);
    go->SetActive(true);
    return s;
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesDieAtTheEndOfTheirLifetime) {
  auto s = Make([](ParticleSystem& p) {
    p.rateOverTime = 8;  // one per step
    p.startLifetime = 0.5f;
  });
  ASSERT_TRUE(s->IsPlaying());
  RunFrames(1, kStep);
  EXPECT_EQ(s->particleCount(), 1);
  RunFrames(3, kStep);
  EXPECT_EQ(s->particleCount(), 4);
  // A particle is born with age 0 at the end of its step. The one from step 1 is 0.375 s old after
  // step 4 and 0.5 s after step 5, where it dies as a new one appears, so the count stays at 4.
  RunFrames(1, kStep);  // the first one reaches 0.5 s and goes
  EXPECT_EQ(s->particleCount(), 4);
  for (const Particle& p : s->particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleOfTheDuration) {
  auto s = Make([](ParticleSystem& p) {
    p.rateOverTime = 0;
    p.duration = 1;
    // Longer than the whole test, so nothing dies and the count is the running total of the
    // bursts.
    p.startLifetime = 10;
    // The four values are time, count, cycles and the interval between cycles.
    p.bursts = {{0, 5}, {0.5f, 3, 2, 0.25f}};  // 5 at 0; 3 at 0.5 and 3 at 0.75
  });
  RunFrames(1, kStep);
  EXPECT_EQ(s->particleCount(), 5);
  RunFrames(4, kStep);  // up to 0.625
  EXPECT_EQ(s->particleCount(), 8);
  // Reaching 1.0 exactly does not yet fire the next loop's burst at 0; that belongs to the step
  // that goes beyond it.
  RunFrames(3, kStep);  // up to 1.0: the second cycle of the burst
  EXPECT_EQ(s->particleCount(), 11);
  RunFrames(1, kStep);  // the duration loops: the burst at 0 fires again
  EXPECT_EQ(s->particleCount(), 16);
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirAgeOverTheLifetime) {
  auto s = Make([](ParticleSystem& p) {
    p.rateOverTime = 0;
    p.playOnAwake = false;
    p.startLifetime = 1;
    p.startSize = 2;
    p.startColor = Color(1, 1, 1, 0.5f);
    p.colorOverLifetime = Gradient::Between(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
    p.sizeOverLifetime = Curve::Linear(0, 1, 1, 0);
  });
  // Emit works on a system that is not playing, and the frames below age its particles all the
  // same.
  s->Emit(1);
  ASSERT_EQ(s->particleCount(), 1);
  EXPECT_FLOAT_EQ(s->particles()[0].size, 2);
  RunFrames(2, 0.25f);
  const Particle& p = s->particles()[0];
  EXPECT_FLOAT_EQ(p.age, 0.5f);
  // The curve scales the start size: at half of the lifetime it gives 0.5, and 2 * 0.5 = 1.
  EXPECT_NEAR(p.size, 1, 1e-5f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.a, 0.25f, 1e-5f);  // start alpha times the gradient's
}

TEST_F(ParticleSystemTest, FliesAtTheStartSpeedInsideItsConeAndFallsWithGravity) {
  auto s = Make([](ParticleSystem& p) {
    p.rateOverTime = 0;
    p.playOnAwake = false;
    p.startSpeed = 4;
    p.shapeAngle = 20;
    // With no radius every particle starts at the origin, so the position can be checked exactly.
    p.shapeRadius = 0;
    p.startLifetime = 10;
  });
  s->Emit(50);
  float cosMax = std::cos(20 * 3.14159265f / 180);
  for (const Particle& p : s->particles()) {
    EXPECT_NEAR(glm::length(p.velocity), 4, 1e-4f);
    // The cone opens along z, so z / speed is the cosine of the angle off its axis. It must be at
    // least cos 20°, about 0.94; the small slack is for rounding.
    EXPECT_GE(p.velocity.z / 4, cosMax - 1e-5f);
    EXPECT_EQ(p.position, Vector3(0, 0, 0));
  }
  // Set after the particles were emitted: gravity is read as they move, not fixed at birth. Four
  // frames make 1 s, so y changes by twice kGravity, downwards.
  s->gravityModifier = 2;
  Vector3 v0 = s->particles()[0].velocity;
  RunFrames(4, 0.25f);
  Vector3 v = s->particles()[0].velocity;
  EXPECT_NEAR(v.y - v0.y, -2 * ParticleSystem::kGravity, 1e-3f);
  EXPECT_NEAR(v.x, v0.x, 1e-5f);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsTheLiveParticlesFinish) {
  auto s = Make([](ParticleSystem& p) {
    p.rateOverTime = 8;
    p.startLifetime = 0.5f;
  });
  RunFrames(3, kStep);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(s->IsAlive());
  RunFrames(1, kStep);
  EXPECT_EQ(s->particleCount(), 3);  // none new, none gone yet
  // The three were born in steps 1 to 3 and die in steps 5 to 7; this runs up to step 8.
  RunFrames(4, kStep);
  EXPECT_EQ(s->particleCount(), 0);
  EXPECT_FALSE(s->IsAlive());

  s->Play();
  RunFrames(2, kStep);
  // Clearing takes effect at once, without a frame in between.
  s->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(s->particleCount(), 0);
}

TEST_F(ParticleSystemTest, WithoutLoopingItPlaysUntilItsLastParticleDies) {
  auto s = Make([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 0.5f;
    p.rateOverTime = 8;
    p.startLifetime = 0.25f;
  });
  // Covers the 0.5 s of emission. The last particle is born at its end and lives 0.25 s, so two
  // more steps see it die, and only then does the system stop playing.
  RunFrames(4, kStep);
  EXPECT_FALSE(s->IsEmitting());
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_GT(s->particleCount(), 0);
  RunFrames(2, kStep);
  EXPECT_EQ(s->particleCount(), 0);
  EXPECT_FALSE(s->IsPlaying());
  s->Play();  // plays again from the start
  EXPECT_TRUE(s->IsEmitting());
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheChildSystems) {
  auto parent = Make([](ParticleSystem& p) { p.playOnAwake = false; }, "Burst");
  auto child = Make([](ParticleSystem& p) { p.playOnAwake = false; }, "Glow");
  child->transform().SetParent(&parent->transform(), false);
  parent->Play();
  EXPECT_TRUE(child->IsPlaying());
  // False limits the call to this system. The plain Stop after it still reaches the child,
  // although the parent itself has already stopped.
  parent->Stop(false);
  EXPECT_TRUE(child->IsPlaying());
  parent->Stop();
  EXPECT_FALSE(child->IsPlaying());
  parent->Play(false);
  EXPECT_FALSE(child->IsPlaying());
}

// Effects are made and destroyed all through a race; one made where another has just gone
// (its particle buffer taken over) plays exactly as the first one did from the same seed.
TEST_F(ParticleSystemTest, AnEffectMadeAfterAnotherIsGonePlaysLikeTheFirst) {
  auto configure = [](ParticleSystem& p) {
    p.rateOverTime = 16;
    p.startLifetime = 10;
    p.gravityModifier = 1;
    p.bursts = {{0, 40}};
  };
  auto play = [&](std::vector<Particle>& out) {
    // Seeded again for each run, before the system is made, so both runs draw the same random
    // numbers.
    Random::InitState(7);
    auto s = Make(configure);
    RunFrames(4, kStep);
    // Copied out because the particles go away with their system.
    out.assign(s->particles().begin(), s->particles().end());
    Destroy(Ref<GameObject>(&s->gameObject()));
    RunFrames(1, kStep);  // gone, its buffer with it
  };
  std::vector<Particle> first, second;
  play(first);
  play(second);
  ASSERT_EQ(first.size(), 48u);  // the burst and two a step
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, without a tolerance: the same seed and steps must give the same bits, and
    // anything left over from the earlier effect would show.
    EXPECT_EQ(second[i].position, first[i].position) << i;
    EXPECT_EQ(second[i].velocity, first[i].velocity) << i;
    EXPECT_EQ(second[i].age, first[i].age) << i;
  }
}

TEST_F(ParticleSystemTest, StartDelayAndTheParticleLimit) {
  auto s = Make([](ParticleSystem& p) {
    // Two steps use up the delay. The third emits its full ten, and the fourth would make twenty
    // but stops at the limit of 15.
    p.startDelay = 0.25f;
    p.rateOverTime = 80;  // ten per step
    p.maxParticles = 15;
    p.startLifetime = 10;
  });
  RunFrames(2, kStep);
  EXPECT_EQ(s->particleCount(), 0);
  RunFrames(1, kStep);
  EXPECT_EQ(s->particleCount(), 10);
  RunFrames(1, kStep);
  EXPECT_EQ(s->particleCount(), 15);
}

TEST_F(ParticleSystemTest, RunsOnGameTimeUnlessToldToUseRealTime) {
  auto s = Make([](ParticleSystem& p) {
    p.rateOverTime = 8;
    p.startLifetime = 10;
  });
  Time::SetTimeScale(0);
  RunFrames(4, kStep);
  EXPECT_EQ(s->particleCount(), 0);
  s->useUnscaledTime = true;
  // Four particles, not eight: the frames run at time scale 0 are not made up afterwards.
  RunFrames(4, kStep);
  EXPECT_EQ(s->particleCount(), 4);
}

TEST_F(ParticleSystemTest, UnusableSettingsAreLoggedAndReplaced) {
  auto s = Make([](ParticleSystem& p) {
    p.startLifetime = 0;
    p.duration = -1;
    p.rateOverTime = std::nanf("");
    p.maxParticles = -3;
  });
  // The fields themselves are overwritten on waking, before any frame has run, so the values read
  // back are the ones in use.
  EXPECT_FLOAT_EQ(s->startLifetime, 5);
  EXPECT_FLOAT_EQ(s->duration, 5);
  EXPECT_FLOAT_EQ(s->rateOverTime, 0);
  EXPECT_EQ(s->maxParticles, 0);
  EXPECT_TRUE(log_.Contains("ParticleSystem startLifetime", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("ParticleSystem maxParticles below 0", LogLevel::Warning));
  // A limit of 0 holds for Emit as well as for the emission rate.
  s->Emit(3);
  RunFrames(3);
  EXPECT_EQ(s->particleCount(), 0);
}

}  // namespace
}  // namespace ss::test

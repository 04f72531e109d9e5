// Tuning values reach the run: each case sets one value of the configuration (as an A/B
// group or a remote text would) to two different numbers and measures, in a real run on the
// small test track, the thing that value controls. A value that the game replaced by a
// constant, or read from the wrong place, gives the same measurement twice and fails.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "RacerFixture.h"
#include "config/PimConfig.h"
#include "gameplay/Ball.h"
#include "gameplay/Dynamite.h"
#include "gameplay/PhysicsLayer.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace ss::test {
namespace {

// A bounce or flight ends after half a turn of phase, so its expected duration is kPi divided by
// the phase speed: about 3.14 s at speed 1 and 1.57 s at speed 2.
constexpr float kPi = 3.1415927f;

// Declared ahead because the measure function of a Case takes the fixture by reference.
class TuningTest;

// A row is run twice in separate tests, once for each entry of values. Outside the lane row the
// two expected results differ, which is what exposes a value that is ignored.
struct Case {
  const char* name;
  float values[2];
  std::function<void(float)> tune;            // applied before the level is built
  std::function<float(TuningTest&)> measure;  // runs the level and measures
  std::function<float(float)> expected;       // what the measurement is for a value
  float tolerance;
};

// The parameter pair is a row index into kCases and the index of one of its two values. The
// measure functions are plain lambdas rather than members, so what they use of the fixture has to
// be public, runtime included.
class TuningTest : public RacerTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
 public:
  using RacerTest::runtime;
  // A one-racer track of three segments, started.
  Ref<Player> Racer(int racers = 1) {
    auto built = Build({{0, 0}, {0, 0}, {0, 0}}, racers);
    PlayAll();
    return built[0];
  }
  // The thrown ball of `racer`, in flight.
  Ref<Ball> Throw(const Ref<Player>& racer) {
    // Read before ShootBall, so the result is the ball that was in hand, whatever the racer holds
    // afterwards. Without a ball the result is empty, and the callers turn that into -1, which no
    // row expects.
    const Ref<Transform> held = racer->ball;
    racer->ShootBall();
    return held ? held->gameObject().GetComponent<Ball>() : Ref<Ball>();
  }
  // Game seconds until the racer's next landing or dunk.
  float SecondsToTouch(const Ref<Player>& racer) {
    // The clock starts at the call, so a full bounce or flight is timed only when this is called
    // right at a landing.
    const double start = Time::time();
    EXPECT_TRUE(RunToTouch(racer));
    return static_cast<float>(Time::time() - start);
  }
  // Highest point above `base` the racer reaches before its next landing.
  float PeakToTouch(const Ref<Player>& racer, float base) {
    // Far below any track height, so the first sample replaces it even when the racer is under
    // base.
    float peak = -1e9f;
    bool touched = false;
    // The listener writes to a local of this function, so it has to be removed before the return;
    // a later landing would otherwise write to a variable that is gone.
    const int id = racer->movement->OnTouchGround.AddListener([&] { touched = true; });
    runtime().RunUntil(
        [&] {
          // The condition doubles as the sampler: it records the height at each check. The short
          // step of 1/240 s keeps the samples close to the true peak, and 1200 of them cover 5 s
          // of game time.
          peak = std::max(peak, racer->transform().position().y - base);
          return touched;
        },
        1200, 1.0f / 240);
    racer->movement->OnTouchGround.RemoveListener(id);
    return peak;
  }
};

// Carries the number from tune, which sees no fixture, to measure, which builds the slope from it.
float gSlope = 0;  // degrees about the track's axis, for the lane case

// Returns a reference, so the tune functions write into the configuration itself.
Pim::Config::Gameplay& Tuning() {
  return PimConfig::Gameplay();
}

// The position of a row is its number in the generated test names, so a row inserted in the middle
// renumbers those after it.
const Case kCases[] = {
    {"ballVelocity.x is the forward speed of a throw",
     {5, 2},
     [](float v) { Tuning().ballVelocity.x = v; },
     [](TuningTest& t) {
       Ref<Ball> ball = t.Throw(t.Racer());
       // Read after ten frames instead of at the throw, so the forward speed must also survive the
       // first part of the flight.
       t.runtime().RunFrames(10);
       return ball ? ball->rigid->velocity().z : -1.0f;
     },
     [](float v) { return v; },
     0.05f},
    {"ballVelocity.y is the upward speed of a throw",
     {10, 6},
     [](float v) { Tuning().ballVelocity.y = v; },
     [](TuningTest& t) {
       Ref<Ball> ball = t.Throw(t.Racer());
       if (!ball) return -1.0f;
       const float start = ball->transform().position().y;
       float top = start;
       t.runtime().RunUntil(
           [&] {
             top = std::max(top, ball->transform().position().y);
             // Stops on the first sample with downward speed, just past the top. The expected rise
             // is v squared over twice gravity, so speeds 10 and 6 give rises in the ratio 100 to
             // 36.
             return ball->rigid->velocity().y < 0;
           },
           300, 1.0f / 240);
       return top - start;
     },
     [](float v) { return v * v / (2 * std::abs(Physics::gravity().y)); },
     0.15f},
    {"jump.x is the height above the trampoline where a racer touches",
     {1, 2.5f},
     [](float v) { Tuning().jump.x = v; },
     [](TuningTest& t) {
       Ref<Player> racer = t.Racer();
       const Vector3 trampoline = Segment::all()[0]->trampolines[0]->transform().position();
       return racer->movement->nextposition.y - trampoline.y;
     },
     [](float v) { return v; },
     1e-3f},
    {"jump.y is the height of a bounce",
     {3, 1.5f},
     [](float v) { Tuning().jump.y = v; },
     [](TuningTest& t) {
       Ref<Player> racer = t.Racer();
       // The first landing only brings the racer to touch height, so the peak after it belongs to
       // one whole bounce measured from that height.
       EXPECT_TRUE(t.RunToTouch(racer));
       return t.PeakToTouch(racer, racer->movement->nextposition.y);
     },
     [](float v) { return v; },
     0.02f},
    {"jump.z is the height of a flight",
     {7, 4},
     [](float v) { Tuning().jump.z = v; },
     [](TuningTest& t) {
       Ref<Player> racer = t.Racer();
       EXPECT_TRUE(t.RunToTouch(racer));
       racer->Dunk();  // right at a landing: the flight starts and ends at touch height
       return t.PeakToTouch(racer, racer->movement->nextposition.y);
     },
     [](float v) { return v; },
     0.02f},
    {"speed.x is the phase speed of a bounce",
     {1, 2},
     [](float v) { Tuning().speed.x = v; },
     [](TuningTest& t) {
       Ref<Player> racer = t.Racer();
       EXPECT_TRUE(t.RunToTouch(racer));
       return t.SecondsToTouch(racer);
     },
     [](float v) { return kPi / v; },
     0.05f},
    {"speed.y is the phase speed of a flight",
     {1, 0.5f},
     [](float v) { Tuning().speed.y = v; },
     [](TuningTest& t) {
       Ref<Player> racer = t.Racer();
       EXPECT_TRUE(t.RunToTouch(racer));
       // Called right at the landing, so the timing covers the whole flight: about 6.28 s at speed
       // 0.5.
       racer->Dunk();
       return t.SecondsToTouch(racer);
     },
     [](float v) { return kPi / v; },
     0.05f},
    {"playersDistance is the sideways distance between lanes",
     {2, 3.5f},
     [](float v) { PimConfig::StaticData().playersDistance = v; },
     [](TuningTest& t) {
       // Built but not played, since the lanes are already set by then. Racer 0 has the larger x,
       // which makes the difference positive.
       auto racers = t.Build({{0, 0}}, 2);
       return racers[0]->transform().position().x - racers[1]->transform().position().x;
     },
     [](float v) { return v; },
     1e-3f},
    {"dynamite is the blast radius",
     {2, 4},
     [](float v) { Tuning().dynamite = v; },
     [](TuningTest& t) {
       t.Racer();
       auto stick = RacerTest::Box("Dynamite", PhysicsLayer::Dynamite(), {0, 20, 0});
       stick->AddComponent<Dynamite>();
       // The centres of block and stick are 3 apart: a radius of 4 reaches the block, a radius of
       // 2 does not.
       Ref<GameObject> block = RacerTest::Box("Block", PhysicsLayer::Block(), {0, 20, 3});
       t.runtime().RunFrames(1);
       auto ball = GameObject::Create("Falling");
       ball->SetLayer(PhysicsLayer::Ball());
       ball->transform().SetPosition({0, 21.5f, 0});
       ball->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
       ball->AddComponent<SphereCollider>();
       ball->AddComponent<Rigidbody>();
       // A reference turns false once its object is destroyed, so this waits for the stick to go
       // off under the falling ball. The two frames after it let the loss of the block show in the
       // same way.
       t.runtime().RunUntil([&] { return !stick; }, 120);
       t.runtime().RunFrames(2);
       return block ? 0.0f : 1.0f;  // 1: the block was blown away
     },
     [](float v) { return v > 2.5f ? 1.0f : 0.0f; },
     0.0f},
    {"a ball keeps to its lane when a slope deflects it sideways",
     {30, -30},
     [](float v) { gSlope = v; },
     [](TuningTest& t) {
       Ref<Player> racer = t.Racer(2);
       Ref<Ball> ball = t.Throw(racer);
       if (!ball) return -1.0f;
       const Vector3 at = ball->transform().position();
       auto wall = RacerTest::Box("Slope", PhysicsLayer::Default(), {at.x, at.y + 2, at.z + 1.5f},
                                  {3, 0.3f, 3});
       // The values tilt the slope to opposite sides, so a push either way would show, and both
       // expect no drift at all.
       wall->transform().SetRotation(glm::quat(glm::radians(Vector3(0, 0, gSlope))));
       t.runtime().RunFrames(60);
       return ball ? std::abs(ball->transform().position().x - at.x) : -1.0f;
     },
     [](float) { return 0.0f; },
     1e-3f},
    {"the racer keeps its group's Gameplay entry from set-up",
     {0, 1},
     [](float v) {
       auto& list = PimConfig::DynamicData().gameplay;
       list.resize(2);
       list[0].speed.x = 1;
       list[1].speed.x = 2;
       // Group 0 picks speed 1 and group 1 picks speed 2. If the later change to 10 reached the
       // racer, its bounce would last about 0.31 s and fail for both.
       PimConfig::SetGroup(static_cast<int>(v));
     },
     [](TuningTest& t) {
       Ref<Player> racer = t.Racer();
       // A later change to the configuration does not reach a racer already set up.
       for (auto& g : PimConfig::DynamicData().gameplay) g.speed.x = 10;
       EXPECT_TRUE(t.RunToTouch(racer));
       return t.SecondsToTouch(racer);
     },
     [](float group) { return kPi / (group == 0 ? 1.0f : 2.0f); },
     0.05f},
};

TEST_P(TuningTest, AConfiguredValueChangesWhatARunDoes) {
  const auto [index, which] = GetParam();
  const Case& c = kCases[index];
  const float value = c.values[which];
  SCOPED_TRACE(std::string(c.name) + ", value " + std::to_string(value));
  // Has to come before measure, which builds the level from the tuned configuration.
  c.tune(value);
  const float measured = c.measure(*this);
  // The tolerance is relative above 1 and absolute below: 0.05 allows 0.25 around an expected 5,
  // but 0.05 around an expected 0.5.
  EXPECT_NEAR(measured, c.expected(value), c.tolerance * std::max(1.0f, c.expected(value)));
}

INSTANTIATE_TEST_SUITE_P(Values, TuningTest,
                         ::testing::Combine(::testing::Range(0,
                                                             static_cast<int>(std::size(kCases))),
                                            ::testing::Values(0, 1)),
                         [](const auto& info) {
                           // Test names may hold no spaces or punctuation, so the readable row
                           // name goes into the trace instead.
                           return "Case" + std::to_string(std::get<0>(info.param)) + "Value" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace ss::test

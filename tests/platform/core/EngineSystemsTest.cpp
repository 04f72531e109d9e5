// Engine systems are stepped in every phase of a frame, also when one of them makes another
// system while the phase runs (a service made on its first use inside a callback).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/Runtime.h"

namespace ss::test {
namespace {

// Counts its fixed steps and frames; on its first fixed step it may add more systems.
class CountingSystem : public EngineSystem {
 public:
  CountingSystem(Runtime& runtime, int adds, std::vector<CountingSystem*>& made)
      : runtime_(runtime), adds_(adds), made_(made) {}
  void FixedStep(float) override {
    ++fixedSteps;
    // Enough new systems to make the list move in memory while it is being walked.
    for (; adds_ > 0; --adds_) {
      auto system = std::make_unique<CountingSystem>(runtime_, 0, made_);
      made_.push_back(system.get());
      runtime_.AddSystem(std::move(system));
    }
  }
  void EndFrame() override { ++frames; }
  int fixedSteps = 0;
  int frames = 0;

 private:
  Runtime& runtime_;
  int adds_;
  std::vector<CountingSystem*>& made_;
};

class EngineSystemsTest : public RuntimeTest {};

TEST_F(EngineSystemsTest, ASystemAddedDuringAPhaseTakesPartFromTheNextPhaseOn) {
  std::vector<CountingSystem*> made;
  auto adder = std::make_unique<CountingSystem>(runtime(), 40, made);
  auto after = std::make_unique<CountingSystem>(runtime(), 0, made);
  CountingSystem* adderPtr = adder.get();
  CountingSystem* afterPtr = after.get();
  runtime().AddSystem(std::move(adder));
  runtime().AddSystem(std::move(after));

  RunFrames(1, 0.02f);  // one fixed step of 50 Hz
  ASSERT_EQ(made.size(), 40u);
  EXPECT_EQ(adderPtr->fixedSteps, 1);
  EXPECT_EQ(afterPtr->fixedSteps, 1) << "the system after the one that added still steps";
  EXPECT_EQ(afterPtr->frames, 1);
  for (CountingSystem* s : made) {
    EXPECT_EQ(s->fixedSteps, 0) << "added during the fixed step: none of its own yet";
    EXPECT_EQ(s->frames, 1) << "but the later phases of the same frame reach it";
  }
  RunFrames(1, 0.02f);
  for (CountingSystem* s : made) EXPECT_EQ(s->fixedSteps, 1);
  EXPECT_EQ(adderPtr->fixedSteps, 2);
}

}  // namespace
}  // namespace ss::test

// Fresh engine state for one test: temporary data and cache folders, a fixed seed and the
// manual clock. Log lines are captured so tests can check what was said. The helpers without a
// Runtime (TempDir, LogCapture, ...) are in TestSupport.h.
#pragma once

#include "TestSupport.h"
#include "platform/base/Log.h"
#include "platform/core/Runtime.h"

namespace ss::test {

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest();
  ~RuntimeTest() override;
  // Makes the Runtime with these options; tests that need other options call it first.
  Runtime& Start(RuntimeOptions options);
  Runtime& runtime();
  void RunFrames(int frames, float dt = 1.0f / 60) { runtime().RunFrames(frames, dt); }
  RuntimeOptions DefaultOptions() const;

  TempDir dir_;
  LogCapture log_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace ss::test

/*
 * The Runtime is made on first use with the default options, or by Start, which replaces one
 * already there.
 */
#include "TestRuntime.h"

#include <cstdlib>

#include "platform/net/WebRequest.h"

namespace ss::test {

RuntimeTest::RuntimeTest() {
  Log::SetStderr(std::getenv("SPRINGSHOT_TEST_LOG") != nullptr);
  // Tests never reach beyond this machine, whatever address a configuration holds.
  WebRequest::SetLoopbackOnly(true);
}

RuntimeTest::~RuntimeTest() {
  // Ends the Runtime while log_ and dir_ still exist.
  runtime_.reset();
}

RuntimeOptions RuntimeTest::DefaultOptions() const {
  RuntimeOptions o;
  o.dataDir = (dir_.path() / "data").string();
  o.cacheDir = (dir_.path() / "cache").string();
  o.headless = true;
  o.seed = 12345;
  return o;
}

Runtime& RuntimeTest::Start(RuntimeOptions options) {
  // Destroys the old Runtime first; assignment alone would construct the new one beside it.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(std::move(options));
  return *runtime_;
}

Runtime& RuntimeTest::runtime() {
  if (!runtime_) Start(DefaultOptions());
  return *runtime_;
}

}  // namespace ss::test

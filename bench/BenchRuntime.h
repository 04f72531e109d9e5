// A fresh game for one benchmark, in temporary folders that are removed again when done.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/core/Runtime.h"

namespace ss::bench {

class BenchRuntime {
 public:
  explicit BenchRuntime(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() /
           ("springshot-" + name + "-bench-" + std::to_string(::getpid()));
    RuntimeOptions o;
    o.dataDir = (dir_ / "data").string();
    o.cacheDir = (dir_ / "cache").string();
    o.seed = 1;
    runtime_ = std::make_unique<Runtime>(o);
  }
  ~BenchRuntime() {
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Runtime& runtime() { return *runtime_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace ss::bench

// What every test may use, with no Runtime: temporary folders, a file size limit, environment
// variables, whole files and captured log lines. The tests of the modules under the engine core
// use these alone; TestRuntime.h adds the fresh Runtime per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace ss::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// While it lives, no file of this process may grow past `bytes` (RLIMIT_FSIZE): a write beyond
// fails as it would on a full disk (EFBIG instead of ENOSPC), with SIGXFSZ ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long soft_ = 0, hard_ = 0;
  void (*handler_)(int) = nullptr;
};

// Sets an environment variable (or, with no value, removes it) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

// A whole file as bytes (empty when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
// Writes `text` as the whole file, making its folder first.
void WriteFile(const std::filesystem::path& path, const std::string& text);
// The records of a JSON-lines file, one a line.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path);

struct LogCapture {
  LogCapture();
  ~LogCapture();
  bool Contains(const std::string& text, LogLevel level) const;
  bool Contains(const std::string& text) const;
  int Count(const std::string& text) const;
  std::vector<std::pair<LogLevel, std::string>> lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
  int id_;
};

}  // namespace ss::test

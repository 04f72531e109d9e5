/*
 * Most helpers here change something on construction and put it back on destruction: process
 * limits, environment variables, a folder on disk, a log handler. The limits and variables belong
 * to the whole process, so nested objects must end in reverse order to restore the right values.
 */
#include "TestSupport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace ss::test {

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  soft_ = old.rlim_cur;
  hard_ = old.rlim_max;
  // The default action of SIGXFSZ ends the process; ignored, the write returns an error instead.
  handler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit drops, since an unprivileged process could not raise a lowered hard limit
  // again.
  rlimit limited{static_cast<rlim_t>(bytes), old.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit old{static_cast<rlim_t>(soft_), static_cast<rlim_t>(hard_)};
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The handler returns after the limit is lifted, so no write meets the low limit with the signal
  // active.
  std::signal(SIGXFSZ, handler_);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied before the variable changes, as that may invalidate the pointer; had_ tells an empty
  // value from an unset one.
  if (const char* old = std::getenv(name)) old_ = old, had_ = true;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // A bare file name has no parent folder to make.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  // A line that is not valid JSON, even a blank one, throws.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The process id separates concurrent test programs, the counter the folders within one, and the
  // random number runs that reuse an id.
  path_ = std::filesystem::temp_directory_path() /
          ("springshot-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
  // The handler holds this object's address, so it must be removed before the object's members go.
  id_ = Log::AddHandler([this](LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(level, text);
  });
}

LogCapture::~LogCapture() {
  Log::RemoveHandler(id_);
}

bool LogCapture::Contains(const std::string& text, LogLevel level) const {
  std::lock_guard lock(mutex_);
  for (auto& [l, t] : lines_)
    if (l == level && t.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(const std::string& text) const {
  // Takes no lock itself: Count locks the same mutex, which is not recursive.
  return Count(text) > 0;
}

int LogCapture::Count(const std::string& text) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& [l, t] : lines_)
    if (t.find(text) != std::string::npos) ++n;
  return n;
}

std::vector<std::pair<LogLevel, std::string>> LogCapture::lines() const {
  // The copy is made under the lock, so callers can walk it while logging goes on.
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace ss::test

/*
 * Sends each line to stderr (unless switched off), to the log file and to the added handlers, all
 * kept in one LogSink. The sink's mutex guards its state, while fd can also be read without it.
 * Write prints under the lock, copies the handler list, and calls the copies once the lock is
 * released.
 */
#include "platform/base/Log.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace ss {

namespace {

struct LogSink {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Handler>> handlers;
  int nextId = 1;
  FILE* file = nullptr;
  // Atomic so that FileDescriptor can read it without the mutex, which the thread hit by a signal
  // may already hold.
  std::atomic<int> fd{-1};
  bool toStderr = true;
};

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  // A string_view need not end in a zero byte; the copy gives %s one and the handlers their
  // std::string.
  std::string line(text);
  std::vector<Handler> handlers;
  {
    const std::string stamp = Timestamp(std::chrono::system_clock::now());
    LogSink& sink = Sink();
    std::lock_guard lock(sink.mutex);
    if (sink.toStderr)
      std::fprintf(stderr, "[%s] %s %s\n", LogLevelName(level), stamp.c_str(), line.c_str());
    if (sink.file) {
      std::fprintf(sink.file, "[%s] %s %s\n", LogLevelName(level), stamp.c_str(), line.c_str());
      // Flushed line by line, so the text is out of the stdio buffer before a crash handler writes
      // to the same descriptor.
      std::fflush(sink.file);
    }
    handlers.reserve(sink.handlers.size());
    // These are copies, so a handler that another thread removes meanwhile may still get this
    // line.
    for (auto& [id, handler] : sink.handlers) handlers.push_back(handler);
  }
  // Handlers run outside the lock so that one may log or remove itself.
  for (auto& handler : handlers) handler(level, line);
}

int Log::AddHandler(Handler handler) {
  LogSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  int id = sink.nextId++;
  sink.handlers.emplace_back(id, std::move(handler));
  return id;
}

void Log::RemoveHandler(int id) {
  LogSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  std::erase_if(sink.handlers, [id](const auto& entry) { return entry.first == id; });
}

bool Log::OpenFile(const std::string& path) {
  LogSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  // Cleared before fclose, so a signal arriving in between finds -1 and not a closed descriptor.
  sink.fd = -1;
  if (sink.file) std::fclose(sink.file);
  sink.file = nullptr;
  if (path.empty()) return true;
  sink.file = std::fopen(path.c_str(), "a");
  if (sink.file) sink.fd = fileno(sink.file);
  return sink.file != nullptr;
}

int Log::FileDescriptor() {
  return Sink().fd;
}

std::string Log::Timestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor, not a truncating cast, keeps the milliseconds within 0 to 999 before 1970 too: -0.25 s
  // gives -1 s and 750 ms.
  const auto whole = floor<std::chrono::seconds>(time);
  const std::time_t seconds = system_clock::to_time_t(whole);
  const auto millis = duration_cast<milliseconds>(time - whole).count();
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(millis));
  return text;
}

void Log::SetStderr(bool enabled) {
  LogSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  sink.toStderr = enabled;
}

}  // namespace ss

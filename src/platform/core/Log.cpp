/*
 * Sends each log line to stderr, to an optional file and to the registered handlers. The level
 * functions all go through Write, which prints while holding the mutex of one process-wide sink,
 * then calls copies of the handlers after releasing it. The functions that change the sink take
 * the same mutex, so an output is not swapped or closed halfway through a line.
 */
#include "platform/core/Log.h"

#include <cstdio>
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
  bool toStderr = true;
};

// Built on first use, so code that logs during static initialisation still finds a ready sink.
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
  std::string line(text);
  std::vector<Handler> handlers;
  {
    LogSink& sink = Sink();
    std::lock_guard lock(sink.mutex);
    if (sink.toStderr) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
    if (sink.file) {
      std::fprintf(sink.file, "[%s] %s\n", LogLevelName(level), line.c_str());
      // Flushed line by line, so the last lines before a crash have left the stdio buffer.
      std::fflush(sink.file);
    }
    handlers.reserve(sink.handlers.size());
    // Copies let the list change while handlers run, but a handler removed meanwhile by another
    // thread may still receive this line.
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
  // An unknown or already removed id matches nothing and is harmless.
  std::erase_if(sink.handlers, [id](const auto& entry) { return entry.first == id; });
}

bool Log::OpenFile(const std::string& path) {
  LogSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  // The old file is closed first, so a failed open leaves file logging off.
  if (sink.file) std::fclose(sink.file);
  sink.file = nullptr;
  if (path.empty()) return true;
  sink.file = std::fopen(path.c_str(), "a");
  return sink.file != nullptr;
}

void Log::SetStderr(bool enabled) {
  LogSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  sink.toStderr = enabled;
}

}  // namespace ss

// The engine log: three levels, fixed texts with values appended by the caller.
// Handlers may be added and removed from any thread; every line goes to stderr and,
// once a file is opened, to the log file too, as "[level] 2027-01-04 09:30:00.125 text" (local
// time to the millisecond). Handlers get the text alone.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace ss {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Handler = std::function<void(LogLevel, const std::string&)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveHandler. Handlers run on the thread that writes the line.
  static int AddHandler(Handler handler);
  static void RemoveHandler(int id);

  // Mirrors every line into this file (appending); an empty path closes it.
  static bool OpenFile(const std::string& path);
  static void SetStderr(bool enabled);
  // The open log file's descriptor (-1 without one), for writing from a signal handler.
  static int FileDescriptor();
  // "2027-01-04 09:30:00.125" for a moment, in local time.
  static std::string Timestamp(std::chrono::system_clock::time_point time);
};

}  // namespace ss

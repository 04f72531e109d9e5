// What a crash leaves behind. Once installed, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) writes "Crashed with SIGSEGV" and the call stack to the log file (to stderr when no
// log file is open), a one-line notice to stderr, and a marker file in the cache folder; then
// the signal ends the process as it would have without the handler (same exit status, core
// dump where the system keeps them). The handler runs on a stack of its own, so a stack
// overflow is reported too, and does only what is safe inside a signal handler.
//
// The next start with the same cache folder finds the marker, says that the last run crashed
// (its log is kept as springshot.prev.log) and removes it.
#pragma once

#include <optional>
#include <string>

namespace ss::crash {

inline constexpr const char* kMarkerFile = "springshot.crashed";

// Installs the handlers for this process; the marker goes into `cacheFolder`, and the notice
// on stderr names `logPath`. Logs a warning when the marker of a crashed run is there.
void Install(const std::string& cacheFolder, const std::string& logPath);

// The signal name the last crashed run left in `cacheFolder` ("SIGSEGV"), removing the
// marker; none when the last run did not crash.
std::optional<std::string> TakeLastCrash(const std::string& cacheFolder);

// "SIGSEGV" for SIGSEGV and so on; "signal N" for others.
std::string SignalName(int signal);

}  // namespace ss::crash

/*
 * Records a fatal signal while the process dies and reports it at the next start. Install first
 * takes any marker left by an earlier run, then fills the two path buffers and registers OnCrash,
 * so the handler finds its data ready. OnCrash writes to raw descriptors and leaves the marker
 * file, which TakeLastCrash reads and deletes.
 */
#include "platform/base/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/Log.h"

namespace ss::crash {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr size_t kPathRoom = 4096;

// Filled by Install, read by the handler (which may not allocate).
char markerPath[kPathRoom];
char logPath[kPathRoom];

// write may take only part of the text: after 4 of 10 bytes, the next round starts at byte 4 with
// 6 left. An error or a zero result ends the loop.
void WriteText(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// Returns string literals, so OnCrash can call it without allocating; SignalName adds the text for
// other numbers.
const char* KnownName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
  }
  return nullptr;
}

extern "C" void OnCrash(int signal, siginfo_t*, void*) {
  const char* name = KnownName(signal);
  if (!name) name = "a fatal signal";
  // Reads an atomic and takes no lock, so a crash inside Log::Write does not block here.
  const int logFd = Log::FileDescriptor();
  const int out = logFd >= 0 ? logFd : STDERR_FILENO;
  WriteText(out, "[error] Crashed with ");
  WriteText(out, name);
  WriteText(out, "; the call stack:\n");
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  ::backtrace_symbols_fd(frames, count, out);
  WriteText(STDERR_FILENO, "springshot: crashed with ");
  WriteText(STDERR_FILENO, name);
  if (logFd >= 0) {
    WriteText(STDERR_FILENO, "; the call stack is in ");
    WriteText(STDERR_FILENO, logPath);
  }
  WriteText(STDERR_FILENO, "\n");
  if (markerPath[0]) {
    const int marker = ::open(markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (marker >= 0) {
      WriteText(marker, name);
      WriteText(marker, "\n");
      ::close(marker);
    }
  }
  // SA_RESETHAND put the default action back: the signal ends the process as usual.
  ::raise(signal);
}

// The longest path kept has 4094 characters; from 4095 on the buffer becomes an empty string, and
// with an empty markerPath OnCrash writes no marker.
void CopyPath(char (&to)[kPathRoom], const std::string& from) {
  const size_t n = from.size() < kPathRoom - 1 ? from.size() : 0;  // a path that does not fit: none
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

}  // namespace

std::string SignalName(int signal) {
  const char* name = KnownName(signal);
  return name ? name : "signal " + std::to_string(signal);
}

std::optional<std::string> TakeLastCrash(const std::string& cacheFolder) {
  namespace fs = std::filesystem;
  const fs::path marker = fs::path(cacheFolder) / kMarkerFile;
  std::error_code ec;
  if (!fs::exists(marker, ec)) return std::nullopt;
  std::string name;
  std::ifstream(marker) >> name;
  fs::remove(marker, ec);
  // An empty marker, left when the process ended before the name was written, still counts as a
  // crash.
  return name.empty() ? "a fatal signal" : name;
}

void Install(const std::string& cacheFolder, const std::string& logFile) {
  if (auto last = TakeLastCrash(cacheFolder))
    Log::Warning("The last run crashed (" + *last + "); its log is kept as springshot.prev.log");
  CopyPath(markerPath, (std::filesystem::path(cacheFolder) / kMarkerFile).string());
  CopyPath(logPath, logFile);
  // The first backtrace loads the unwinder, which allocates: done here, not in the handler.
  void* frames[1];
  ::backtrace(frames, 1);
  // Static because the kernel keeps using this memory after Install returns.
  static char alternateStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  // SA_ONSTACK is what moves OnCrash to alternateStack; without it a stack overflow would leave
  // the handler no room to run.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace ss::crash

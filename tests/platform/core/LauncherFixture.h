// Helpers for tests that start a real program for an address: environment variables set for
// one test, and a stand-in launcher script that records the arguments it was given.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "TestRuntime.h"
#include "platform/core/Runtime.h"

namespace ss::test {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
 public:
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A stand-in for xdg-open that writes how many arguments it got, then the first one, to
// `folder`/args.txt.
inline std::filesystem::path RecordingLauncher(const std::filesystem::path& folder) {
  std::filesystem::path script = folder / "launcher.sh";
  std::ofstream(script) << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > '"
                        << (folder / "args.txt").string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

// The options of a Runtime that has a display: DISPLAY is set for the test through `env`.
inline RuntimeOptions WithDisplay(EnvGuard& env, RuntimeOptions options) {
  env.Set("DISPLAY", ":99");
  options.headless = false;
  return options;
}

// Waits for the launcher started last to end, then gives what it recorded in `folder`.
inline std::string LauncherArguments(const std::filesystem::path& folder) {
  int status = 0;
  if (::waitpid(-1, &status, 0) <= 0) return "(no launcher ran)";
  return ReadFile(folder / "args.txt");
}

}  // namespace ss::test

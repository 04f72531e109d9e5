// The game executable. Makes the Runtime, boots the start-up scene and runs the frame loop
// until the player quits, --frames are done, the script ends or SIGINT/SIGTERM/SIGHUP arrives;
// each of these is a normal quit (quit callbacks run, preferences are flushed) with exit code 0.
// A write to a closed pipe (springshot ... | head) never kills the game.
//
// Exit code 1: another copy of the game runs with this data folder (it holds the lock on it).
// Exit code 2: nothing was played because of the command line: a data or cache folder that
// cannot be made or written, or a script that cannot be read or has lines it does not know.
//
// The log goes to stderr and to springshot.log in the cache folder (the previous run's log is
// kept as springshot.prev.log). With a display the game opens its window; without one, or
// with --headless, it runs headless (saying why). --screenshot FILE writes the last frame as a
// PNG; with --headless it is drawn in a hidden window that needs no display, and a run that
// cannot draw at all exits with code 1. --headless with --frames or --script steps as fast as
// possible with 1/60 s frames, otherwise frames follow the wall clock at 60 Hz.
#include <pwd.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "DemoRun.h"
#include "ScriptRunner.h"
#include "autoplay/AutoplayRun.h"
#include "autoplay/Balance.h"
#include "layout/ScreenTour.h"
#include "platform/core/App.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Runtime.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
}

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // A closed terminal (SIGHUP) quits like Ctrl-C, saving first.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // A closed pipe on stderr shows up as a failed write, never as the end of the game.
  std::signal(SIGPIPE, SIG_IGN);
}

std::string StopReason(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGTERM";
  }
}

// Makes `path` when needed and checks a file can be written in it; the reason when not.
std::optional<std::string> UnusableFolder(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return "no folder given";
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return "cannot be created: " + ec.message();
  if (!fs::is_directory(path, ec)) return "is not a folder";
  fs::path probe = fs::path(path) / (".write-check." + std::to_string(::getpid()));
  FILE* file = std::fopen(probe.c_str(), "wb");
  if (!file) return std::string("cannot be written: ") + std::strerror(errno);
  bool written = std::fputc('x', file) != EOF;
  written = std::fclose(file) == 0 && written;
  fs::remove(probe, ec);
  if (!written) return std::string("cannot be written: ") + std::strerror(errno);
  return std::nullopt;
}

// Both folders usable, else a message on stderr (the log file may not exist yet).
bool CheckFolders(const ss::RuntimeOptions& options) {
  for (auto [what, path] : {std::pair{"Data", &options.dataDir}, {"Cache", &options.cacheDir}}) {
    if (auto why = UnusableFolder(*path)) {
      std::fprintf(stderr, "springshot: %s folder \"%s\" %s\n", what, path->c_str(), why->c_str());
      return false;
    }
  }
  return true;
}

// One copy of the game per data folder: a second one would write over the first one's saves.
// The lock lives as long as the returned object (the kernel drops it if the game dies).
std::optional<ss::FolderLock> LockDataFolder(const std::string& dataDir) {
  ss::FolderLock lock;
  std::string error;
  switch (lock.Acquire(dataDir, error)) {
    case ss::FolderLock::Result::Locked:
      return lock;
    case ss::FolderLock::Result::HeldElsewhere:
      std::fprintf(stderr, "springshot: the game is already running with this data folder (%s)\n",
                   dataDir.c_str());
      return std::nullopt;
    case ss::FolderLock::Result::Failed:
      std::fprintf(stderr, "springshot: %s\n", error.c_str());
      return std::nullopt;
  }
  return std::nullopt;
}

// The script to play, or none with the reason logged: a file that cannot be read, is not
// text, or has lines that are not steps.
std::optional<ss::Script> LoadScript(const std::string& path) {
  auto script = ss::Script::Load(path);
  if (!script) return std::nullopt;
  if (script->badLines > 0) {
    ss::Log::Error("Script " + path + ": " + std::to_string(script->badLines) +
                   " line(s) that are not steps; nothing is played");
    return std::nullopt;
  }
  return script;
}

// The player signed in to the game services: SPRINGSHOT_PLAYER, else the login name.
std::string DefaultPlayer() {
  for (const char* name : {"SPRINGSHOT_PLAYER", "USER", "LOGNAME"})
    if (const char* value = std::getenv(name); value && *value) return value;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_name) return user->pw_name;
  return {};
}

void OpenLogFile(const std::string& cacheDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(cacheDir, ec);
  fs::path path = fs::path(cacheDir) / "springshot.log";
  if (fs::exists(path, ec)) fs::rename(path, fs::path(cacheDir) / "springshot.prev.log", ec);
  if (!ss::Log::OpenFile(path.string()))
    ss::Log::Warning("Log file " + path.string() + " could not be opened; logging to stderr only");
}

}  // namespace

int main(int argc, char** argv) {
  ss::RuntimeOptions options;
  bool headless = false;
  int frames = -1;
  std::string scriptPath;
  uint32_t seed = 0;
  ss::LocalGameServices::Settings gameServices{ss::LocalGameServices::DefaultFolder(),
                                               DefaultPlayer()};

  CLI::App cli{"Springshot: bounce from trampoline to trampoline, dunk, win the race.",
               "springshot"};
  cli.add_flag("--headless", headless, "Run without a window (tests, autoplay)");
  cli.add_option("--frames", frames, "Quit after N frames")->check(CLI::Range(0, INT_MAX));
  cli.add_option("--data-dir", options.dataDir, "Persistent data folder")->type_name("DIR");
  cli.add_option("--cache-dir", options.cacheDir, "Temporary cache folder")->type_name("DIR");
  cli.add_option("--assets-dir", options.assetsDir,
                 "Folder holding Resources/ (default: the build's)")
      ->check(CLI::ExistingDirectory.description(""))
      ->type_name("DIR");
  cli.add_option("--script", scriptPath, "Play these input steps frame by frame, then quit")
      ->check(CLI::ExistingFile.description(""))
      ->type_name("FILE");
  cli.add_option("--seed", seed, "Random seed (0: from the clock)");
  cli.add_option("--saved-games-dir", gameServices.folder,
                 "Saved games shared by every install on this machine")
      ->type_name("DIR")
      ->capture_default_str();
  cli.add_option("--player", gameServices.player,
                 "Player signed in to the game services (\"\": nobody)")
      ->type_name("NAME")
      ->capture_default_str();
  int autoplay = 0;
  std::string skillName = "good";
  bool balance = false;
  std::string levels;
  ss::BalanceOptions balanceOptions;
  cli.add_option("--autoplay", autoplay, "Let a player bot play N runs from the profile's level")
      ->check(CLI::Range(1, INT_MAX))
      ->type_name("N");
  cli.add_option("--skill", skillName, "The bot's skill: perfect, good or poor")
      ->check(CLI::IsMember({"perfect", "good", "poor"}))
      ->capture_default_str();
  cli.add_flag("--balance", balance, "Autoplay the campaign and write the balancing report");
  cli.add_option("--levels", levels, "Levels of the report, A-B (default: all)")->type_name("A-B");
  cli.add_option("--runs", balanceOptions.runs, "Runs per level and skill")
      ->check(CLI::Range(1, 10000))
      ->capture_default_str();
  cli.add_option("--out", balanceOptions.out, "Folder of the report")
      ->type_name("DIR")
      ->capture_default_str();
  cli.add_option("--jobs", balanceOptions.jobs, "Levels played at once (0: the machine's cores)")
      ->check(CLI::Range(0, 1024));
  bool loopbackOnly = false;
  cli.add_flag("--loopback-only", loopbackOnly,
               "Reach no host but this machine (127.x.x.x, localhost, [::1]); tests use it");
  std::string screenshot;
  std::string demoRun;
  cli.add_option("--screenshot", screenshot, "Write the last frame as a PNG")->type_name("FILE");
  std::string demoScreen;
  cli.add_option("--demo-run", demoRun, "Watch bots race campaign level N (in theme T)")
      ->type_name("N[:T]");
  cli.add_option("--demo-screen", demoScreen, "Show one screen or popup prefab on its own")
      ->type_name("PREFAB");
  std::string windowSize;
  cli.add_option("--window", windowSize, "Window size in pixels (default: the kept one, 540x960)")
      ->type_name("WxH");
  bool layoutCheck = false;
  cli.add_flag("--layout-check", layoutCheck,
               "Open every screen and popup at four window sizes and check their layout");
  CLI11_PARSE(cli, argc, argv);
  ss::WebRequest::SetLoopbackOnly(loopbackOnly);

  // An empty --data-dir "" would silently fall back to the default folder.
  for (const char* name : {"--data-dir", "--cache-dir"}) {
    if (cli.count(name) > 0 && (name[2] == 'd' ? options.dataDir : options.cacheDir).empty()) {
      std::fprintf(stderr, "springshot: %s needs a folder\n", name);
      return 2;
    }
  }

  if (balance) {
    if (!levels.empty() && !ss::ParseLevelRange(levels, balanceOptions)) {
      std::fprintf(stderr, "--levels: \"%s\" is not a level range such as 1-10\n", levels.c_str());
      return 2;
    }
    ss::Log::SetStderr(false);
    return ss::RunBalance(balanceOptions);
  }
  int windowWidth = 0, windowHeight = 0;
  if (!windowSize.empty() &&
      (std::sscanf(windowSize.c_str(), "%dx%d", &windowWidth, &windowHeight) != 2 ||
       windowWidth < 160 || windowHeight < 160)) {
    std::fprintf(stderr, "--window: \"%s\" is not a size such as 1920x1080\n", windowSize.c_str());
    return 2;
  }
  if (layoutCheck) {
    ss::Log::SetStderr(false);
    return ss::RunLayoutCheck(stdout, options.assetsDir);
  }
  if (autoplay > 0) headless = true;
  std::string noDisplay;
  const bool display = ss::SdlWindowBackend::DisplayAvailable(noDisplay);

  options.dataDir = ss::App::ResolveDataPath(options);
  options.cacheDir = ss::App::ResolveCachePath(options);
  options.seed = seed;
  options.headless = headless || !display;
  if (!CheckFolders(options)) return 2;
  auto dataLock = LockDataFolder(options.dataDir);
  if (!dataLock) return 1;
  OpenLogFile(options.cacheDir);

  std::optional<ss::ScriptRunner> runner;
  if (!scriptPath.empty()) {
    auto script = LoadScript(scriptPath);
    if (!script) return 2;
    runner.emplace(std::move(*script));
  }

  InstallStopHandlers();
  int played = 0;
  int exitCode = 0;
  std::string reason;
  {
    ss::Runtime runtime(options);
    ss::Log::Info(ss::App::productName() + " " + ss::App::version() + "; data " + options.dataDir +
                  "; cache " + options.cacheDir);
    ss::WindowSystem* window = nullptr;
    if (!options.headless || !screenshot.empty()) {
      ss::WindowConfig config;
      config.hidden = options.headless;
      if (windowWidth > 0) {
        config.placement.width = windowWidth;
        config.placement.height = windowHeight;
        // A size asked for on the command line wins over the one kept from the last run.
        ss::PlayerPrefs::DeleteKey("Window.Width");
        ss::PlayerPrefs::DeleteKey("Window.Height");
      }
      std::string error;
      window = ss::WindowSystem::Open(std::make_unique<ss::SdlWindowBackend>(), config, error);
      if (!window && !screenshot.empty()) {
        ss::Log::Error("No picture can be drawn (" + error + "); no screenshot");
        runtime.Shutdown();
        return 1;
      }
      if (!window) ss::Log::Warning("No window (" + error + "): running headless");
    } else if (!headless) {
      ss::Log::Info("Running headless: " + noDisplay);
    }
    ss::RegisterGameDrawing();
    // Counting runs in the preference store shows at a glance that a data folder is reused.
    int runs = ss::PlayerPrefs::GetInt("App.Runs", 0) + 1;
    ss::PlayerPrefs::SetInt("App.Runs", runs);
    ss::Log::Info("Run " + std::to_string(runs) + " with this data folder");
    auto& services = ss::GameServices::Use(std::make_unique<ss::LocalGameServices>(gameServices));
    ss::Log::Info(
        "Saved games in " + services.folder().string() + " for " +
        (services.player().empty() ? std::string("nobody") : "player " + services.player()));
    if (autoplay > 0) ss::UseSilentAudio();
    const bool demo = !demoRun.empty() || !demoScreen.empty();
    runtime.Boot(demo ? ss::DemoRunScene() : "Scenes/Start");
    if (!demoScreen.empty() && !ss::ShowDemoScreen(demoScreen)) return 1;
    if (!demoRun.empty()) {
      int level = std::atoi(demoRun.c_str()), theme = 0;
      if (auto colon = demoRun.find(':'); colon != std::string::npos)
        theme = std::atoi(demoRun.c_str() + colon + 1);
      if (!ss::StartDemoRun(level, theme)) return 1;
    }
    if (autoplay > 0) {
      // The bot plays through the menus; each run starts from the profile's level, which the
      // campaign moves on after a won run.
      ss::FlowRunDriver driver;
      ss::RunSetup setup;
      setup.skill = *ss::PlayerBot::Parse(skillName);
      for (int run = 1; run <= autoplay && !stopSignal; ++run) {
        setup.seed = seed + static_cast<uint32_t>(run);
        const ss::RunResult result = driver.Play(setup);
        std::printf("run %d: %s\n", run, result.Line().c_str());
        std::fflush(stdout);
        if (!result.backAtMenu) break;
      }
      frames = played;  // nothing more to play
    }

    using Clock = std::chrono::steady_clock;
    const bool asFastAsPossible = headless && (frames >= 0 || runner);
    const auto frameTime =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    auto next = Clock::now();
    auto last = next - frameTime;
    ss::Log::Info(asFastAsPossible ? "Frame loop started (stepping 1/60 s frames)"
                                   : "Frame loop started (60 Hz)");
    while (true) {
      if (stopSignal) {
        reason = StopReason(stopSignal);
        break;
      }
      if (runtime.quitRequested()) {
        reason = runner && runner->finished() ? "end of script" : "quit requested";
        break;
      }
      if (frames >= 0 && played >= frames) {
        reason = "--frames reached";
        break;
      }
      if (runner) {
        runner->BeforeFrame();
        if (runtime.quitRequested()) continue;
      }
      float dt = 1.0f / 60;
      if (!asFastAsPossible) {
        std::this_thread::sleep_until(next);
        auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
        next += frameTime;
        // After a stall, start afresh instead of racing to catch up.
        if (now - next > std::chrono::milliseconds(250)) next = now + frameTime;
      }
      runtime.Step(dt);
      ++played;
    }
    ss::Log::Info("Quit after " + std::to_string(played) + " frames (" + reason + ")");
    bool shot = screenshot.empty() || (window && window->SaveScreenshot(screenshot));
    runtime.Shutdown();
    if (!shot) exitCode = 1;
  }
  ss::Log::Info("Shut down");
  ss::Log::OpenFile("");
  return exitCode;
}

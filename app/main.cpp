// The game executable. Makes the Runtime, boots the start-up scene and runs the frame loop
// until the player quits, --frames are done, the script ends or a stop signal arrives (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM); each of these is a normal quit (quit
// callbacks run, preferences are flushed) with exit code 0.
// A write to a closed pipe (springshot ... | head) never kills the game.
//
// Exit code 1: another copy of the game runs with this data folder (it holds the lock on it).
// Exit code 2: nothing was played because of the command line: an option it cannot read, a
// data or cache folder that cannot be made or written, an empty folder option, a demo level
// that is not in the campaign, a script that cannot be read or has lines it does not know, or
// no assets (none beside the executable and no --assets-dir).
// Exit code 1 also ends a script whose wait-for gave up (after a normal quit).
// Exit code 3: the run quit normally, but something the game stores could not be written (a
// full disk, say); the log names it, and the game said so on screen when it first happened.
//
// The log goes to stderr and to springshot.log in the cache folder (the previous run's log is
// kept as springshot.prev.log). With a display the game opens its window; without one, or
// with --headless, it runs headless (saying why). --screenshot FILE writes the last frame as a
// PNG; with --headless it is drawn in a hidden window that needs no display, and a run that
// cannot draw at all exits with code 1. --headless with --frames or --script steps as fast as
// possible with 1/60 s frames, otherwise frames follow the wall clock at the display's rate
// (FramePacer).
#include <pwd.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "BuildInfo.h"
#include "DemoRun.h"
#include "ScriptRunner.h"
#include "autoplay/AutoplayRun.h"
#include "autoplay/Balance.h"
#include "layout/ScreenTour.h"
#include "platform/core/App.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/CrashReport.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/SaveHealth.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/window/FramePacer.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
}

// Every signal whose default action would end the game on the spot, unsaved, and that a
// player or a tool may send on purpose: each one quits normally, saving first.
constexpr std::pair<int, const char*> kStopSignals[] = {
    {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},  {SIGQUIT, "SIGQUIT"},
    {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}};

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // A closed terminal (SIGHUP) quits like Ctrl-C, saving first.
  for (auto [signal, name] : kStopSignals) sigaction(signal, &action, nullptr);
}

std::string StopReason(int signal) {
  for (auto [number, name] : kStopSignals)
    if (number == signal) return name;
  return "signal " + std::to_string(signal);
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

// "N" or "N:T", both whole numbers from 0 that fit an int; none for anything else.
std::optional<std::pair<int, int>> ParseDemoRun(std::string_view text) {
  auto number = [](std::string_view digits, int& out) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits.front())) &&
           ec == std::errc() && end == digits.data() + digits.size();
  };
  const size_t colon = text.find(':');
  int level = 0, theme = 0;
  if (!number(text.substr(0, colon), level)) return std::nullopt;
  if (colon != std::string_view::npos && !number(text.substr(colon + 1), theme))
    return std::nullopt;
  return std::pair{level, theme};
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
  // A closed pipe on stderr shows up as a failed write, never as the end of the game; so does
  // a file grown past the size limit, which then counts as a failed save.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  ss::RuntimeOptions options;
  bool headless = false;
  int frames = -1;
  std::string scriptPath;
  uint32_t seed = 0;
  ss::LocalGameServices::Settings gameServices{ss::LocalGameServices::DefaultFolder(),
                                               DefaultPlayer()};

  CLI::App cli{"Springshot: bounce from trampoline to trampoline, dunk, win the race.",
               "springshot"};
  cli.set_version_flag("--version", std::string("springshot ") + ss::App::version() + " (commit " +
                                        ss::BuildCommit() + ")");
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
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help is a success; every other refusal of the command line is exit code 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  ss::WebRequest::SetLoopbackOnly(loopbackOnly);

  // An empty folder would silently fall back to a default one (or to the working folder).
  for (auto [name, folder] : {std::pair{"--data-dir", &options.dataDir},
                              {"--cache-dir", &options.cacheDir},
                              {"--saved-games-dir", &gameServices.folder},
                              {"--assets-dir", &options.assetsDir}}) {
    if (cli.count(name) > 0 && folder->empty()) {
      std::fprintf(stderr, "springshot: %s needs a folder\n", name);
      return 2;
    }
  }
  std::optional<std::pair<int, int>> demoLevel;
  if (cli.count("--demo-run") > 0 && !(demoLevel = ParseDemoRun(demoRun))) {
    std::fprintf(stderr, "springshot: --demo-run: \"%s\" is not a level N or N:T\n",
                 demoRun.c_str());
    return 2;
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
  if (options.assetsDir.empty() && ss::App::DefaultAssetsPath().empty()) {
    std::fprintf(stderr,
                 "springshot: the game's assets are not beside the executable (%s/../share/"
                 "springshot); give them with --assets-dir DIR\n",
                 ss::App::ExecutableFolder().c_str());
    return 2;
  }
  auto dataLock = LockDataFolder(options.dataDir);
  if (!dataLock) return 1;
  OpenLogFile(options.cacheDir);
  ss::crash::Install(options.cacheDir, options.cacheDir + "/springshot.log");
  // A kill in the middle of a save leaves its aside file behind; the lock says no other copy
  // writes here now, and a file of a process still running is kept anyway.
  for (const std::string& folder : {options.dataDir, options.cacheDir})
    for (const std::string& name : ss::atomic_file::RemoveStaleAside(folder))
      ss::Log::Info("Removed " + name + ", left by a save that was cut off, from " + folder);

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
    ss::Log::Info(ss::App::productName() + " " + ss::App::version() + " (commit " +
                  ss::BuildCommit() + "); data " + options.dataDir + "; cache " + options.cacheDir +
                  "; assets " + runtime.resources().root().parent_path().string());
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
    const bool demo = demoLevel || !demoScreen.empty();
    runtime.Boot(demo ? ss::DemoRunScene() : "Scenes/Start");
    if (!demoScreen.empty() && !ss::ShowDemoScreen(demoScreen)) return 1;
    if (demoLevel && !ss::StartDemoRun(demoLevel->first, demoLevel->second)) return 2;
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

    const bool asFastAsPossible = headless && (frames >= 0 || runner);
    ss::FramePacer pacer = ss::FramePacer::ForWindow(window ? &window->backend() : nullptr);
    ss::Log::Info(asFastAsPossible ? std::string("Frame loop started (stepping 1/60 s frames)")
                                   : "Frame loop started (" +
                                         std::to_string(std::lround(1 / pacer.period())) + " Hz)");
    while (true) {
      if (stopSignal) {
        reason = StopReason(stopSignal);
        break;
      }
      if (runtime.quitRequested()) {
        reason = runner && runner->failed()     ? "a wait-for of the script gave up"
                 : runner && runner->finished() ? "end of script"
                                                : "quit requested";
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
      runtime.Step(asFastAsPossible ? 1.0f / 60 : pacer.Next());
      ++played;
    }
    ss::Log::Info("Quit after " + std::to_string(played) + " frames (" + reason + ")");
    bool shot = screenshot.empty() || (window && window->SaveScreenshot(screenshot));
    runtime.Shutdown();
    if (!shot || (runner && runner->failed())) exitCode = 1;
    // The quit saves are done: whatever is still unsaved is lost.
    if (auto unsaved = ss::SaveHealth::unsaved(); !unsaved.empty()) {
      std::string names;
      for (const auto& name : unsaved) names += (names.empty() ? "" : ", ") + name;
      ss::Log::Error("Not saved at quit: " + names);
      if (exitCode == 0) exitCode = 3;
    }
  }
  ss::Log::Info("Shut down");
  ss::Log::OpenFile("");
  return exitCode;
}

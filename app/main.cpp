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
#include <variant>
#include <vector>

#include "BuildInfo.h"
#include "DemoRun.h"
#include "ScriptRunner.h"
#include "autoplay/AutoplayRun.h"
#include "autoplay/Balance.h"
#include "layout/ScreenTour.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CrashReport.h"
#include "platform/base/FolderLock.h"
#include "platform/base/Log.h"
#include "platform/base/Result.h"
#include "platform/core/App.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SaveHealth.h"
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

// Makes `path` when needed and checks a file can be written in it.
ss::Result<void> UsableFolder(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return ss::Fail("no folder given");
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return ss::Fail("cannot be created: " + ec.message());
  if (!fs::is_directory(path, ec)) return ss::Fail("is not a folder");
  fs::path probe = fs::path(path) / (".write-check." + std::to_string(::getpid()));
  FILE* file = std::fopen(probe.c_str(), "wb");
  if (!file) return ss::Fail(std::string("cannot be written: ") + std::strerror(errno));
  bool written = std::fputc('x', file) != EOF;
  written = std::fclose(file) == 0 && written;
  fs::remove(probe, ec);
  if (!written) return ss::Fail(std::string("cannot be written: ") + std::strerror(errno));
  return ss::Ok();
}

// Both folders usable, else the message for stderr (the log file may not exist yet).
ss::Result<void> CheckFolders(const ss::RuntimeOptions& options) {
  for (auto [what, path] : {std::pair{"Data", &options.dataDir}, {"Cache", &options.cacheDir}}) {
    if (auto usable = UsableFolder(*path); !usable)
      return ss::Fail(std::string("springshot: ") + what + " folder \"" + *path + "\" " +
                      usable.error());
  }
  return ss::Ok();
}

// One copy of the game per data folder: a second one would write over the first one's saves.
// The lock lives as long as the returned object (the kernel drops it if the game dies).
ss::Result<ss::FolderLock> LockDataFolder(const std::string& dataDir) {
  ss::FolderLock lock;
  std::string error;
  switch (lock.Acquire(dataDir, error)) {
    case ss::FolderLock::Result::Locked:
      return lock;
    case ss::FolderLock::Result::HeldElsewhere:
      return ss::Fail("springshot: the game is already running with this data folder (" + dataDir +
                      ")");
    case ss::FolderLock::Result::Failed:
      break;
  }
  return ss::Fail("springshot: " + error);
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

// A campaign level and its theme.
struct DemoLevel {
  int level = 0;
  int theme = 0;
};

// "N" or "N:T", both whole numbers from 0 that fit an int.
ss::Result<DemoLevel> ParseDemoRun(std::string_view text) {
  auto number = [](std::string_view digits, int& out) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits.front())) &&
           ec == std::errc() && end == digits.data() + digits.size();
  };
  const size_t colon = text.find(':');
  DemoLevel demo;
  if (!number(text.substr(0, colon), demo.level) ||
      (colon != std::string_view::npos && !number(text.substr(colon + 1), demo.theme)))
    return ss::Fail("--demo-run: \"" + std::string(text) + "\" is not a level N or N:T");
  return demo;
}

struct WindowSize {
  int width = 0;  // 0: the size kept from the last run
  int height = 0;
};

// "WxH", both at least 160 pixels; empty for the kept size.
ss::Result<WindowSize> ParseWindowSize(const std::string& text) {
  WindowSize size;
  if (!text.empty() && (std::sscanf(text.c_str(), "%dx%d", &size.width, &size.height) != 2 ||
                        size.width < 160 || size.height < 160))
    return ss::Fail("--window: \"" + text + "\" is not a size such as 1920x1080");
  return size;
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

// What the command line asks for.
struct CommandLine {
  ss::RuntimeOptions options;
  bool headless = false;
  int frames = -1;
  std::string script;
  ss::LocalGameServices::Settings gameServices{ss::LocalGameServices::DefaultFolder(),
                                               DefaultPlayer()};
  int autoplay = 0;
  std::string skill = "good";
  bool balance = false;
  std::string levels;
  ss::BalanceOptions balanceOptions;
  bool loopbackOnly = false;
  std::string screenshot;
  std::string demoRun;
  std::string demoScreen;
  std::string window;
  bool layoutCheck = false;

  std::optional<DemoLevel> demoLevel;  // read from demoRun
};

// One option of the command line: a flag when its value is a bool.
struct OptionRow {
  const char* name;
  const char* help;
  std::variant<bool*, int*, uint32_t*, std::string*> value;
  const char* typeName = nullptr;  // the value's name in the help; none: CLI11's own
  std::optional<CLI::Validator> check = std::nullopt;
  bool showDefault = false;  // the help shows the value it has before parsing
};

// Every option, in the order the help lists them.
std::vector<OptionRow> OptionTable(CommandLine& c) {
  return {
      {"--headless", "Run without a window (tests, autoplay)", &c.headless},
      {"--frames", "Quit after N frames", &c.frames, nullptr, CLI::Range(0, INT_MAX)},
      {"--data-dir", "Persistent data folder", &c.options.dataDir, "DIR"},
      {"--cache-dir", "Temporary cache folder", &c.options.cacheDir, "DIR"},
      {"--assets-dir", "Folder holding Resources/ (default: the build's)", &c.options.assetsDir,
       "DIR", CLI::ExistingDirectory.description("")},
      {"--script", "Play these input steps frame by frame, then quit", &c.script, "FILE",
       CLI::ExistingFile.description("")},
      {"--seed", "Random seed (0: from the clock)", &c.options.seed},
      {"--saved-games-dir", "Saved games shared by every install on this machine",
       &c.gameServices.folder, "DIR", std::nullopt, true},
      {"--player", "Player signed in to the game services (\"\": nobody)", &c.gameServices.player,
       "NAME", std::nullopt, true},
      {"--autoplay", "Let a player bot play N runs from the profile's level", &c.autoplay, "N",
       CLI::Range(1, INT_MAX)},
      {"--skill", "The bot's skill: perfect, good or poor", &c.skill, nullptr,
       CLI::IsMember({"perfect", "good", "poor"}), true},
      {"--balance", "Autoplay the campaign and write the balancing report", &c.balance},
      {"--levels", "Levels of the report, A-B (default: all)", &c.levels, "A-B"},
      {"--runs", "Runs per level and skill", &c.balanceOptions.runs, nullptr, CLI::Range(1, 10000),
       true},
      {"--out", "Folder of the report", &c.balanceOptions.out, "DIR", std::nullopt, true},
      {"--jobs", "Levels played at once (0: the machine's cores)", &c.balanceOptions.jobs, nullptr,
       CLI::Range(0, 1024)},
      {"--loopback-only",
       "Reach no host but this machine (127.x.x.x, localhost, [::1]); tests use it",
       &c.loopbackOnly},
      {"--screenshot", "Write the last frame as a PNG", &c.screenshot, "FILE"},
      {"--demo-run", "Watch bots race campaign level N (in theme T)", &c.demoRun, "N[:T]"},
      {"--demo-screen", "Show one screen or popup prefab on its own", &c.demoScreen, "PREFAB"},
      {"--window", "Window size in pixels (default: the kept one, 540x960)", &c.window, "WxH"},
      {"--layout-check", "Open every screen and popup at four window sizes and check their layout",
       &c.layoutCheck},
  };
}

void AddOption(CLI::App& cli, const OptionRow& row) {
  if (bool* const* flag = std::get_if<bool*>(&row.value)) {
    cli.add_flag(row.name, **flag, row.help);
    return;
  }
  CLI::Option* option = std::visit(
      [&](auto* value) { return cli.add_option(row.name, *value, row.help); }, row.value);
  if (row.check) option->check(*row.check);
  if (row.typeName) option->type_name(row.typeName);
  if (row.showDefault) option->capture_default_str();
}

// What CLI11 cannot check alone: an empty folder would silently fall back to a default one (or
// to the working folder), and --demo-run names a level.
ss::Result<void> CheckOptionValues(const CLI::App& cli, CommandLine& line) {
  for (auto [name, folder] : {std::pair{"--data-dir", &line.options.dataDir},
                              {"--cache-dir", &line.options.cacheDir},
                              {"--saved-games-dir", &line.gameServices.folder},
                              {"--assets-dir", &line.options.assetsDir}}) {
    if (cli.count(name) > 0 && folder->empty())
      return ss::Fail(std::string("springshot: ") + name + " needs a folder");
  }
  if (cli.count("--demo-run") > 0) {
    auto demo = ParseDemoRun(line.demoRun);
    if (!demo) return ss::Fail("springshot: " + demo.error());
    line.demoLevel = *demo;
  }
  return ss::Ok();
}

// Says why the run ends before anything is played, on stderr (the log file may not be open).
int Refuse(const std::string& why, int exitCode = 2) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return exitCode;
}

// Reads the command line into `line`: the exit code when the run ends here (help and the
// version: 0; a command line that cannot be read: 2), nothing when it goes on.
std::optional<int> ParseOptions(int argc, char** argv, CommandLine& line) {
  CLI::App cli{"Springshot: bounce from trampoline to trampoline, dunk, win the race.",
               "springshot"};
  cli.set_version_flag("--version", std::string("springshot ") + ss::App::version() + " (commit " +
                                        ss::BuildCommit() + ")");
  for (const OptionRow& row : OptionTable(line)) AddOption(cli, row);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help is a success; every other refusal of the command line is exit code 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  if (auto checked = CheckOptionValues(cli, line); !checked) return Refuse(checked.error());
  return std::nullopt;
}

// The balancing report, on its own throw-away games.
int BalanceReport(CommandLine& line) {
  if (!line.levels.empty()) {
    if (auto range = ss::ParseLevelRange(line.levels, line.balanceOptions); !range)
      return Refuse("--levels: " + range.error());
  }
  ss::Log::SetStderr(false);
  return ss::RunBalance(line.balanceOptions);
}

// Autoplay runs headless, and so does a run without a display: the reason there is none.
std::string ChooseHeadless(CommandLine& line) {
  if (line.autoplay > 0) line.headless = true;
  std::string noDisplay;
  const bool display = ss::SdlWindowBackend::DisplayAvailable(noDisplay);
  line.options.headless = line.headless || !display;
  return noDisplay;
}

// The data and cache folders resolved and usable, and the game's assets there; the message
// for stderr when not.
ss::Result<void> SetUpFolders(CommandLine& line) {
  line.options.dataDir = ss::App::ResolveDataPath(line.options);
  line.options.cacheDir = ss::App::ResolveCachePath(line.options);
  if (auto folders = CheckFolders(line.options); !folders) return folders;
  if (line.options.assetsDir.empty() && ss::App::DefaultAssetsPath().empty())
    return ss::Fail("springshot: the game's assets are not beside the executable (" +
                    ss::App::ExecutableFolder() +
                    "/../share/springshot); give them with --assets-dir DIR");
  return ss::Ok();
}

// The log file and the crash report in the cache folder; what a save cut off by a kill left.
void StartLogs(const ss::RuntimeOptions& options) {
  OpenLogFile(options.cacheDir);
  ss::crash::Install(options.cacheDir, options.cacheDir + "/springshot.log");
  // A kill in the middle of a save leaves its aside file behind; the lock says no other copy
  // writes here now, and a file of a process still running is kept anyway.
  for (const std::string& folder : {options.dataDir, options.cacheDir})
    for (const std::string& name : ss::atomic_file::RemoveStaleAside(folder))
      ss::Log::Info("Removed " + name + ", left by a save that was cut off, from " + folder);
}

// The window, when the run shows one or draws a screenshot; none (headless) when it cannot be
// had, which fails only a run that must draw a screenshot.
ss::Result<ss::WindowSystem*> OpenWindow(const CommandLine& line, const WindowSize& size,
                                         const std::string& noDisplay) {
  if (line.options.headless && line.screenshot.empty()) {
    if (!line.headless) ss::Log::Info("Running headless: " + noDisplay);
    return nullptr;
  }
  ss::WindowConfig config;
  config.hidden = line.options.headless;
  if (size.width > 0) {
    config.placement.width = size.width;
    config.placement.height = size.height;
    // A size asked for on the command line wins over the one kept from the last run.
    ss::PlayerPrefs::DeleteKey("Window.Width");
    ss::PlayerPrefs::DeleteKey("Window.Height");
  }
  std::string error;
  ss::WindowSystem* window =
      ss::WindowSystem::Open(std::make_unique<ss::SdlWindowBackend>(), config, error);
  if (!window && !line.screenshot.empty())
    return ss::Fail("No picture can be drawn (" + error + "); no screenshot");
  if (!window) ss::Log::Warning("No window (" + error + "): running headless");
  return window;
}

// What every run has before its first frame: the game's drawing, the run counted, the game
// services signed in.
void StartServices(const CommandLine& line) {
  ss::RegisterGameDrawing();
  // Counting runs in the preference store shows at a glance that a data folder is reused.
  int runs = ss::PlayerPrefs::GetInt("App.Runs", 0) + 1;
  ss::PlayerPrefs::SetInt("App.Runs", runs);
  ss::Log::Info("Run " + std::to_string(runs) + " with this data folder");
  auto& services =
      ss::GameServices::Use(std::make_unique<ss::LocalGameServices>(line.gameServices));
  ss::Log::Info(
      "Saved games in " + services.folder().string() + " for " +
      (services.player().empty() ? std::string("nobody") : "player " + services.player()));
  if (line.autoplay > 0) ss::UseSilentAudio();
}

// Boots the start-up scene, or the demo's: the exit code when the demo cannot start.
std::optional<int> Boot(ss::Runtime& runtime, const CommandLine& line) {
  const bool demo = line.demoLevel || !line.demoScreen.empty();
  runtime.Boot(demo ? ss::DemoRunScene() : "Scenes/Start");
  if (!line.demoScreen.empty() && !ss::ShowDemoScreen(line.demoScreen)) return 1;
  if (line.demoLevel && !ss::StartDemoRun(line.demoLevel->level, line.demoLevel->theme)) return 2;
  return std::nullopt;
}

// The bot plays through the menus; each run starts from the profile's level, which the
// campaign moves on after a won run.
void Autoplay(const CommandLine& line) {
  ss::FlowRunDriver driver;
  ss::RunSetup setup;
  setup.skill = *ss::PlayerBot::Parse(line.skill);
  for (int run = 1; run <= line.autoplay && !stopSignal; ++run) {
    setup.seed = line.options.seed + static_cast<uint32_t>(run);
    const ss::RunResult result = driver.Play(setup);
    std::printf("run %d: %s\n", run, result.Line().c_str());
    std::fflush(stdout);
    if (!result.backAtMenu) break;
  }
}

// Why the frame loop should end before the next frame; nothing while it goes on.
std::optional<std::string> StopBefore(const ss::Runtime& runtime, const ss::ScriptRunner* runner,
                                      int frames, int played) {
  if (stopSignal) return StopReason(stopSignal);
  if (runtime.quitRequested())
    return runner && runner->failed()     ? "a wait-for of the script gave up"
           : runner && runner->finished() ? "end of script"
                                          : "quit requested";
  if (frames >= 0 && played >= frames) return "--frames reached";
  return std::nullopt;
}

// Steps frames until the game quits, `frames` are played (-1: no limit) or a stop signal
// comes; as fast as possible with 1/60 s frames, or paced to the display (FramePacer). The frames
// played, and why it stopped.
std::pair<int, std::string> RunFrameLoop(ss::Runtime& runtime, ss::WindowSystem* window,
                                         ss::ScriptRunner* runner, int frames,
                                         bool asFastAsPossible) {
  ss::FramePacer pacer = ss::FramePacer::ForWindow(window ? &window->backend() : nullptr);
  ss::Log::Info(asFastAsPossible ? std::string("Frame loop started (stepping 1/60 s frames)")
                                 : "Frame loop started (" +
                                       std::to_string(std::lround(1 / pacer.period())) + " Hz)");
  int played = 0;
  while (true) {
    if (auto reason = StopBefore(runtime, runner, frames, played)) return {played, *reason};
    if (runner) {
      runner->BeforeFrame();
      if (runtime.quitRequested()) continue;
    }
    runtime.Step(asFastAsPossible ? 1.0f / 60 : pacer.Next());
    ++played;
  }
}

// Ends the run: the screenshot, the quit saves, and the exit code (1: no screenshot or a
// wait-for gave up; 3: something is still unsaved).
int Quit(ss::Runtime& runtime, ss::WindowSystem* window, const CommandLine& line,
         const ss::ScriptRunner* runner) {
  bool shot = line.screenshot.empty() || (window && window->SaveScreenshot(line.screenshot));
  runtime.Shutdown();
  int exitCode = !shot || (runner && runner->failed()) ? 1 : 0;
  // The quit saves are done: whatever is still unsaved is lost.
  if (auto unsaved = ss::SaveHealth::unsaved(); !unsaved.empty()) {
    std::string names;
    for (const auto& name : unsaved) names += (names.empty() ? "" : ", ") + name;
    ss::Log::Error("Not saved at quit: " + names);
    if (exitCode == 0) exitCode = 3;
  }
  return exitCode;
}

// Everything before the first frame on `runtime`: the window, the services, the first scene.
// The exit code when the game cannot start, after which nothing is played.
std::optional<int> StartGame(ss::Runtime& runtime, const CommandLine& line, const WindowSize& size,
                             const std::string& noDisplay, ss::WindowSystem*& window) {
  ss::Log::Info(ss::App::productName() + " " + ss::App::version() + " (commit " +
                ss::BuildCommit() + "); data " + line.options.dataDir + "; cache " +
                line.options.cacheDir + "; assets " +
                runtime.resources().root().parent_path().string());
  auto opened = OpenWindow(line, size, noDisplay);
  if (!opened) {
    ss::Log::Error(opened.error());
    runtime.Shutdown();
    return 1;
  }
  window = *opened;
  StartServices(line);
  return Boot(runtime, line);
}

// The bot's runs or the frame loop, then the quit: the exit code.
int PlayAndQuit(ss::Runtime& runtime, ss::WindowSystem* window, const CommandLine& line,
                ss::ScriptRunner* runner) {
  int frames = line.frames;
  if (line.autoplay > 0) {
    Autoplay(line);
    frames = 0;  // nothing more to play
  }
  const bool asFastAsPossible = line.headless && (frames >= 0 || runner);
  auto [played, reason] = RunFrameLoop(runtime, window, runner, frames, asFastAsPossible);
  ss::Log::Info("Quit after " + std::to_string(played) + " frames (" + reason + ")");
  return Quit(runtime, window, line, runner);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on stderr shows up as a failed write, never as the end of the game; so does
  // a file grown past the size limit, which then counts as a failed save.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  CommandLine line;
  if (auto exit = ParseOptions(argc, argv, line)) return *exit;
  ss::WebRequest::SetLoopbackOnly(line.loopbackOnly);
  if (line.balance) return BalanceReport(line);
  auto size = ParseWindowSize(line.window);
  if (!size) return Refuse(size.error());
  if (line.layoutCheck) {
    ss::Log::SetStderr(false);
    return ss::RunLayoutCheck(stdout, line.options.assetsDir);
  }

  const std::string noDisplay = ChooseHeadless(line);
  if (auto folders = SetUpFolders(line); !folders) return Refuse(folders.error());
  auto dataLock = LockDataFolder(line.options.dataDir);
  if (!dataLock) return Refuse(dataLock.error(), 1);
  StartLogs(line.options);
  std::optional<ss::ScriptRunner> runner;
  if (!line.script.empty()) {
    auto script = LoadScript(line.script);
    if (!script) return 2;
    runner.emplace(std::move(*script));
  }

  InstallStopHandlers();
  int exitCode = 0;
  {
    ss::Runtime runtime(line.options);
    ss::WindowSystem* window = nullptr;
    if (auto refused = StartGame(runtime, line, *size, noDisplay, window)) return *refused;
    exitCode = PlayAndQuit(runtime, window, line, runner ? &*runner : nullptr);
  }
  ss::Log::Info("Shut down");
  ss::Log::OpenFile("");
  return exitCode;
}

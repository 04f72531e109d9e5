// The game executable. Makes the Runtime, boots the start-up scene and runs the frame loop
// until the player quits, --frames are done, the script ends or SIGINT/SIGTERM arrives; each
// of these is a normal quit (quit callbacks run, preferences are flushed) with exit code 0.
//
// The log goes to stderr and to springshot.log in the cache folder (the previous run's log is
// kept as springshot.prev.log). Until the window exists every run is headless; --headless with
// --frames or --script steps as fast as possible with 1/60 s frames, otherwise frames follow
// the wall clock at 60 Hz.
#include <pwd.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "ScriptRunner.h"
#include "autoplay/AutoplayRun.h"
#include "autoplay/Balance.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/LocalGameServices.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
}

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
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
  CLI11_PARSE(cli, argc, argv);

  if (balance) {
    if (!levels.empty() && !ss::ParseLevelRange(levels, balanceOptions)) {
      std::fprintf(stderr, "--levels: \"%s\" is not a level range such as 1-10\n", levels.c_str());
      return 2;
    }
    ss::Log::SetStderr(false);
    return ss::RunBalance(balanceOptions);
  }
  if (autoplay > 0) headless = true;

  options.dataDir = ss::App::ResolveDataPath(options);
  options.cacheDir = ss::App::ResolveCachePath(options);
  options.seed = seed;
  options.headless = true;  // no window yet
  OpenLogFile(options.cacheDir);

  std::optional<ss::ScriptRunner> runner;
  if (!scriptPath.empty()) {
    auto script = ss::Script::Load(scriptPath);
    if (!script) return 1;
    runner.emplace(std::move(*script));
  }

  InstallStopHandlers();
  int played = 0;
  std::string reason;
  {
    ss::Runtime runtime(options);
    ss::Log::Info(ss::App::productName() + " " + ss::App::version() + "; data " + options.dataDir +
                  "; cache " + options.cacheDir);
    if (!headless) ss::Log::Info("No window yet: running headless");
    // Counting runs in the preference store shows at a glance that a data folder is reused.
    int runs = ss::PlayerPrefs::GetInt("App.Runs", 0) + 1;
    ss::PlayerPrefs::SetInt("App.Runs", runs);
    ss::Log::Info("Run " + std::to_string(runs) + " with this data folder");
    auto& services = ss::GameServices::Use(std::make_unique<ss::LocalGameServices>(gameServices));
    ss::Log::Info(
        "Saved games in " + services.folder().string() + " for " +
        (services.player().empty() ? std::string("nobody") : "player " + services.player()));
    runtime.Boot("Scenes/Start");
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
        reason = stopSignal == SIGINT ? "SIGINT" : "SIGTERM";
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
    runtime.Shutdown();
  }
  ss::Log::Info("Shut down");
  ss::Log::OpenFile("");
  return 0;
}

// The game in a web page (the browser build). web/page.js loads the stored data folder from
// the browser's storage, makes sure no other tab of this page runs, and then calls main with
// the folders and what the page's address asks for:
//   --data-dir DIR --cache-dir DIR --assets-dir DIR   the page's folders (always given)
//   --script FILE      play these input steps frame by frame (?script=NAME)
//   --seed N           fixed random seed (?seed=N)
//   --bench N          time N frames of a watched race and print the frame time (?bench=N)
//   --loopback-only    reach no host but this machine (?loopback)
// main makes the Runtime, opens the WebGL canvas, boots the start-up scene and returns; the
// frames run from the browser's animation frames. Every log line goes to the page's console.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "DemoRun.h"
#include "ScriptRunner.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace {

// What lives as long as the page: the frame loop outlives main.
struct WebGame {
  ss::RuntimeOptions options;
  std::unique_ptr<ss::Runtime> runtime;
  std::optional<ss::ScriptRunner> runner;
  ss::WindowSystem* window = nullptr;
  int played = 0;
  int benchFrames = 0;
  std::vector<double> frameMs;
  bool firstFrame = true;
  bool stopped = false;
};

// The timed frames of ?bench: the mean and the median of each frame's Step, in milliseconds.
void ReportBench(const std::vector<double>& ms) {
  if (ms.empty()) return;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  std::printf("Bench: race frame %.3f ms mean, %.3f ms median over %zu frames\n", mean,
              sorted[sorted.size() / 2], ms.size());
  std::fflush(stdout);
}

void Stop(WebGame& game, const std::string& reason) {
  if (game.stopped) return;
  game.stopped = true;
  ss::Log::Info("Quit after " + std::to_string(game.played) + " frames (" + reason + ")");
  game.runtime->Shutdown();
  ss::web::SaveStorage();
  ss::Log::Info("Shut down");
  ss::web::ShowStopped("The game has ended (" + reason + "). Reload the page to play again.");
}

bool Frame(WebGame& game, float seconds) {
  ss::Runtime& runtime = *game.runtime;
  if (runtime.quitRequested()) {
    Stop(game, game.runner && game.runner->failed()     ? "a wait-for of the script gave up"
               : game.runner && game.runner->finished() ? "end of script"
                                                        : "quit requested");
    return false;
  }
  if (game.runner) {
    game.runner->BeforeFrame();
    if (runtime.quitRequested()) return true;
  }
  // Scripted and timed runs step whole 1/60 s frames, so they play the same as on the desktop.
  if (game.runner || game.benchFrames > 0) seconds = 1.0f / 60;
  const double start = ss::web::Now();
  runtime.Step(seconds);
  ++game.played;
  if (game.benchFrames > 0) {
    // The first second builds the level and settles; the frames after it are timed.
    if (game.played > 60) game.frameMs.push_back(ss::web::Now() - start);
    if (static_cast<int>(game.frameMs.size()) >= game.benchFrames) {
      ReportBench(game.frameMs);
      Stop(game, "bench done");
      return false;
    }
  }
  if (game.firstFrame) {
    game.firstFrame = false;
    ss::web::FirstFrameShown();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  auto* game = new WebGame;
  ss::RuntimeOptions& options = game->options;
  std::string scriptPath;
  uint32_t seed = 0;
  CLI::App cli{"Springshot in a web page", "springshot"};
  cli.add_option("--data-dir", options.dataDir)->required();
  cli.add_option("--cache-dir", options.cacheDir)->required();
  cli.add_option("--assets-dir", options.assetsDir)->required();
  cli.add_option("--script", scriptPath);
  cli.add_option("--seed", seed);
  cli.add_option("--bench", game->benchFrames)->check(CLI::Range(1, 100000));
  bool loopbackOnly = false;
  cli.add_flag("--loopback-only", loopbackOnly);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    ss::web::ShowStopped(std::string("The page started the game wrongly: ") + e.what());
    return 2;
  }
  // Tests reach no host but this machine, as the desktop's --loopback-only runs do.
  ss::WebRequest::SetLoopbackOnly(loopbackOnly);
  options.seed = seed;
  options.headless = false;
  for (const std::string& folder : {options.dataDir, options.cacheDir})
    for (const std::string& name : ss::atomic_file::RemoveStaleAside(folder))
      ss::Log::Info("Removed " + name + ", left by a save that was cut off, from " + folder);
  if (!scriptPath.empty()) {
    auto script = ss::Script::Load(scriptPath);
    if (!script || script->badLines > 0) {
      ss::web::ShowStopped("The script " + scriptPath + " cannot be played (see the console)");
      return 2;
    }
    game->runner.emplace(std::move(*script));
  }

  game->runtime = std::make_unique<ss::Runtime>(options);
  ss::Runtime& runtime = *game->runtime;
  ss::Log::Info(ss::App::productName() + " " + ss::App::version() + " (commit " +
                ss::BuildCommit() + ") in a web page; data " + options.dataDir + "; cache " +
                options.cacheDir + "; assets " + runtime.resources().root().parent_path().string());
  std::string error;
  auto backend = std::make_unique<ss::WebWindowBackend>();
  backend->SetOnHidden([game] {
    // No animation frames come while the page is hidden: one frame now takes the Minimized
    // event (paused, sound off, the game's saves on pause), then everything goes to storage.
    if (game->stopped || !game->runtime) return;
    game->runtime->Step(0);
    ss::PlayerPrefs::Save();
    ss::web::SaveStorage();
  });
  game->window = ss::WindowSystem::Open(std::move(backend), ss::WindowConfig{}, error);
  if (!game->window) {
    ss::Log::Error("No picture can be drawn (" + error + ")");
    ss::web::ShowStopped("Springshot cannot draw in this page: " + error + ".");
    return 1;
  }
  runtime.app().SetUrlOpener([](const std::string& url) { return ss::web::OpenInNewTab(url); });
  ss::RegisterGameDrawing();
  int runs = ss::PlayerPrefs::GetInt("App.Runs", 0) + 1;
  ss::PlayerPrefs::SetInt("App.Runs", runs);
  ss::Log::Info("Run " + std::to_string(runs) + " with this data folder");
  ss::GameServices::Use(std::make_unique<ss::LocalGameServices>(
      ss::LocalGameServices::Settings{options.dataDir + "/saved-games", "player"}));
  if (game->benchFrames > 0) {
    runtime.Boot(ss::DemoRunScene());
    if (!ss::StartDemoRun(1, 0)) {
      ss::web::ShowStopped("The timed race could not be built (see the console)");
      return 1;
    }
  } else {
    runtime.Boot("Scenes/Start");
  }
  ss::Log::Info("Frame loop started (the page's animation frames)");
  ss::web::RunFrameLoop([game](float seconds) { return Frame(*game, seconds); });
  return 0;
}

#include "autoplay/AutoplayRun.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "profile/Profile.h"

namespace ss {

std::string RunResult::Line() const {
  char text[160];
  const char* place = rivalPlace == 0 ? "no rival" : rivalPlace == 1 ? "rival 1st" : "rival 2nd";
  std::snprintf(text, sizeof text, "level %d: %s in %.1f s, %d throws, %d dunks, %s", level,
                won        ? "won"
                : finished ? "lost"
                           : "not finished",
                seconds, throws, dunks, place);
  return text;
}

RunResult PlaygroundRunDriver::Play(const RunSetup& setup) {
  RunResult result;
  result.level = setup.level;
  const int index = std::max(setup.level, 1) - 1;
  const LevelConfig* level = PimFactory::Levels::Get(index);
  if (!level) {
    Log::Error("Autoplay: no campaign level " + std::to_string(setup.level));
    return result;
  }
  PlayModel::Reset();
  PlayModel::level().index = index;
  PlayModel::level().theme = index / std::max(PimConfig::Gameplay().themes.x, 1);
  PlayModel::level().segments = &level->segments;
  PlayModel::level().rivalWaitChance = level->rivalWaitChance;
  PlayModel::level().rivalAim = level->rivalAim;
  PlayModel::players().push_back(
      {0, Profile::BallId(), Profile::CharacterId(), Profile::TrampolineId()});
  const bool rival = setup.level > 1;
  if (rival) {
    const int pick = 1 + static_cast<int>(setup.seed % 4);
    PlayModel::players().push_back({1, pick, pick, pick});
  }
  // The racers' labels turn to the main camera; a game booted without the start scene has
  // none, and would search the scene for one every frame.
  if (!Camera::main()) {
    Ref<GameObject> camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
  }
  PimFactory::HUD::Reset();
  Playground::Instance()->Load();
  Runtime& runtime = Runtime::Get();
  runtime.RunFrames(1, setup.frameTime);

  std::vector<Ref<Player>> racers;
  for (const Ref<Racer>& r : Playground::players()) racers.push_back(r.As<Player>());
  if (racers.empty() || !racers[0]) {
    Log::Error("Autoplay: level " + std::to_string(setup.level) + " has no human racer");
    return result;
  }
  Ref<PlayerBot> bot = racers[0]->gameObject().AddComponent<PlayerBot>();
  bot->skill = setup.skill;
  bot->seed = setup.seed;

  // When each racer dunked into its last basket, in game time from the start.
  std::vector<double> finishedAt(racers.size(), -1);
  const double start = Time::time();
  for (size_t i = 0; i < racers.size(); ++i) {
    racers[i]->OnStateChanged.AddListener([&finishedAt, i, start](Player::StateMode s) {
      if (s == Player::StateMode::Finishing && finishedAt[i] < 0)
        finishedAt[i] = Time::time() - start;
    });
  }
  Playground::Play();
  runtime.RunUntil(
      [&] {
        for (double t : finishedAt)
          if (t < 0 && Time::time() - start < setup.timeLimit) return false;
        return true;
      },
      static_cast<int>(setup.timeLimit / setup.frameTime) + 2, setup.frameTime);

  const double human = finishedAt[0];
  double firstRival = -1;
  for (size_t i = 1; i < finishedAt.size(); ++i)
    if (finishedAt[i] >= 0 && (firstRival < 0 || finishedAt[i] < firstRival))
      firstRival = finishedAt[i];
  result.finished = human >= 0;
  result.won = result.finished && (firstRival < 0 || human <= firstRival);
  result.humanSeconds = result.finished ? human : setup.timeLimit;
  if (result.won)
    result.seconds = human;
  else
    result.seconds = firstRival >= 0 ? firstRival : setup.timeLimit;
  result.throws = bot ? bot->taps : 0;
  result.dunks = racers[0] && racers[0]->movement ? racers[0]->movement->roadIndex : 0;
  if (rival) result.rivalPlace = result.won ? 2 : 1;
  return result;
}

RunResult PlayFresh(RunDriver& driver, const RunSetup& setup) {
  namespace fs = std::filesystem;
  std::error_code ec;
  char pattern[] = "/tmp/springshot-autoplay-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  const fs::path dir = made ? fs::path(made) : fs::temp_directory_path(ec) / "springshot-autoplay";
  RunResult result;
  {
    RuntimeOptions options;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    options.seed = setup.seed;
    options.headless = true;
    Runtime runtime(options);
    result = driver.Play(setup);
    runtime.Shutdown();
  }
  fs::remove_all(dir, ec);
  return result;
}

}  // namespace ss

// A race drawn in a hidden window, for the benchmarks that time drawing: campaign level 2, the
// human and one rival bouncing, ten thrown balls in flight, 540 × 960 on this machine's OpenGL
// (on the display when DISPLAY is set, else on SDL's offscreen driver). `backend` is null when
// no OpenGL 3.3 can be had.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRace.h"
#include "BenchRuntime.h"
#include "gameplay/PlayerCamera.h"
#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/WindowSystem.h"

namespace ss::bench {

// Opens a hidden window in the game's portrait size with the settings a window on screen
// gets (or the off-screen pictures' ones); null when no OpenGL 3.3 can be had.
inline SdlWindowBackend* OpenHiddenWindow(bool onScreenSettings) {
  Log::SetStderr(false);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto window = std::make_unique<SdlWindowBackend>();
  SdlWindowBackend* backend = window.get();
  WindowConfig config;
  config.hidden = true;
  config.vsync = false;
  std::string error;
  if (!WindowSystem::Open(std::move(window), config, error)) return nullptr;
  backend->UseDrawSettings(onScreenSettings);
  return backend;
}

struct DrawnRace {
  static constexpr float kFrame = 1.0f / 60;
  static constexpr int kBalls = 10;
  BenchRuntime game;
  SdlWindowBackend* backend = nullptr;
  WindowSystem* window = nullptr;
  std::vector<Ref<Player>> racers;
  BallFeeder balls{kBalls};

  explicit DrawnRace(bool onScreenSettings = true, const std::string& name = "window")
      : game(name) {
    backend = OpenHiddenWindow(onScreenSettings);
    if (!backend) return;
    window = WindowSystem::Find();
    auto camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 4, -9});
    camera->AddComponent<Camera>()->backgroundColor = {0.33f, 0.67f, 0.98f, 1};
    camera->AddComponent<PlayerCamera>();
    const LevelConfig* level = PimFactory::Levels::Get(2);
    PlayModel::Reset();
    PlayModel::level().index = 2;
    PlayModel::level().segments = &level->segments;
    PlayModel::players().push_back({0, 0, 0, 0});
    PlayModel::players().push_back({1, 3, 3, 3});
    Playground::Instance()->Load();
    game.runtime().RunFrames(2, kFrame);
    for (const Ref<Racer>& r : Playground::players()) racers.push_back(r.As<Player>());
    Playground::Play();
    balls.TopUp(racers);
    game.runtime().RunFrames(30, kFrame);
  }
  // One frame of the race, until the GPU is done with it.
  void Frame() {
    balls.TopUp(racers);
    game.runtime().Step(kFrame);
    backend->Finish();
  }
};

}  // namespace ss::bench

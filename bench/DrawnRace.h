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

struct DrawnRace {
  static constexpr float kFrame = 1.0f / 60;
  BenchRuntime game;
  SdlWindowBackend* backend = nullptr;
  std::vector<Ref<Player>> racers;
  BallFeeder balls{10};

  explicit DrawnRace(const std::string& name = "window") : game(name) {
    Log::SetStderr(false);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = std::make_unique<SdlWindowBackend>();
    SdlWindowBackend* raw = window.get();
    WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    std::string error;
    if (!WindowSystem::Open(std::move(window), config, error)) return;
    backend = raw;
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
};

}  // namespace ss::bench

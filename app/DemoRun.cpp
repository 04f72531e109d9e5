/*
 * Sets up a small scene in which a campaign level can run itself or a single screen can be looked
 * at, and turns two self-meshed interface graphics into triangles for the window. The scene text
 * has to be registered and booted first, since the other entry points work on the objects it
 * creates. A level is passed on through the shared PlayModel, which is filled in before the
 * playground loads. Drawing is independent of this and only needs its sources registered.
 */
#include "DemoRun.h"

#include <functional>

#include "config/PimConfig.h"
#include "gameplay/Bot.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/window/FrameBuilder.h"
#include "storage/ResourceEx.h"
#include "ui/UiConfetti.h"
#include "ui/UiResourceParticle.h"
#include "ui/UiShowHide.h"

namespace ss {

namespace {

// ShowDemoScreen finds its parent by the name "Canvas", so renaming that object here makes it
// fail.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "transform": {"position": {"x": 0, "y": 4, "z": -9}, "euler": {"x": 15, "y": 0, "z": 0}},
   "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "PlayerCamera"}]},
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "screenMatchMode": 1}]},
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
]})";

}  // namespace

const char* DemoRunScene() {
  Resources::AddText("Scenes/DemoRun", kScene);
  return "Scenes/DemoRun";
}

bool StartDemoRun(int level, int theme) {
  // The campaign wraps round its levels; a demo names one of them, not a lap.
  const int count = static_cast<int>(ResourceEx::LoadAll(PimFactory::kLevels, false).size());
  // With 30 levels, 29 is looked up, while 30 and -1 give null and are refused below instead of
  // wrapping.
  const LevelConfig* config =
      level >= 0 && level < count ? PimFactory::Levels::Get(level) : nullptr;
  if (!config) {
    Log::Error("No campaign level " + std::to_string(level) + " to watch (the levels are 0 to " +
               std::to_string(count - 1) + ")");
    return false;
  }
  // The y of the range is an exclusive upper bound: a y of 4 accepts themes 0 to 3.
  const int themes = PimConfig::Gameplay().themes.y;
  if (theme < 0 || theme >= themes) {
    Log::Error("No theme " + std::to_string(theme) + " to watch level " + std::to_string(level) +
               " in (the themes are 0 to " + std::to_string(themes - 1) + ")");
    return false;
  }
  // Both checks come before this, so a refused request leaves the previous play state as it was.
  PlayModel::Reset();
  PlayModel::level().index = level;
  PlayModel::level().theme = theme;
  PlayModel::level().segments = &config->segments;
  PlayModel::players().push_back({0, 0, 0, 0});
  PlayModel::players().push_back({1, 3, 3, 3});
  PimFactory::HUD::Reset();
  Playground::Instance()->Load();
  Runtime::Get().RunFrames(1);
  // Racers are read after the frame above has run, and one that already has a Bot gets no second.
  // Play follows, so the race starts with the bots in place.
  for (const Ref<Racer>& racer : Playground::players())
    if (racer && !racer->GetComponent<Bot>()) racer->gameObject().AddComponent<Bot>();
  Playground::Play();
  Log::Info("Watching campaign level " + std::to_string(level) + " in theme " +
            std::to_string(theme));
  return true;
}

bool ShowDemoScreen(const std::string& prefab) {
  auto asset = Resources::LoadPrefab(prefab);
  Ref<GameObject> canvas = GameObject::Find("Canvas");
  // A missing canvas is reported with the same message as a missing prefab.
  if (!asset || !canvas) {
    Log::Error("No screen " + prefab + " to show");
    return false;
  }
  // Opened as the popup queue opens a screen: its animated parts play their show.
  UiShowHide::ShowAll(Instantiate(*asset, &canvas->transform(), false));
  Log::Info("Showing " + prefab);
  return true;
}

namespace {
// Draws an interface graphic that builds its own mesh (particles and confetti) on the plain
// white texture or its own.
template <class T>
void RegisterMeshGraphic(std::function<std::string(T&)> textureOf) {
  // The source is keyed by T's exact type, which the static_cast below relies on.
  FrameBuilder::RegisterMeshSource(
      typeid(T),
      [textureOf](Graphic& graphic, std::vector<ColorVertex>& triangles, std::string& texture) {
        auto& drawn = static_cast<T&>(graphic);
        texture = textureOf(drawn);
        const UiMesh& mesh = drawn.mesh();
        // Shared vertices are written out once per index: a quad of 4 vertices and 6 indices
        // appends 6 entries.
        for (uint32_t i : mesh.indices) {
          const UiVertex& v = mesh.vertices[i];
          triangles.push_back(
              {v.position,
               {v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f},
               v.uv});
        }
      });
}
}  // namespace

void RegisterGameDrawing() {
  RegisterMeshGraphic<UiResourceParticle>([](UiResourceParticle& particles) {
    // An empty name is the plain white texture.
    return particles.mainTexture() == UiResourceParticle::kWhiteTexture ? std::string()
                                                                        : particles.mainTexture();
  });
  RegisterMeshGraphic<UiConfetti>([](UiConfetti&) { return std::string(); });
}

}  // namespace ss

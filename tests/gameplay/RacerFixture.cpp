/*
 * Builds the scene the racer tests run in and gives them helpers to drive it. SetUp registers
 * racer, ball and label templates, tone clips and a factory config as in-memory assets, then puts
 * a recording backend under a new audio manager. Build turns level data into a loaded playground
 * and hands back its racers, which PlayAll starts and the RunTo helpers step frame by frame.
 * Played and LiveBalls then read the outcome from the recorder and the playground.
 */
#include "RacerFixture.h"

#include "gameplay/Ball.h"
#include "gameplay/Playground.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider.h"
#include "services/AudioManager.h"

namespace ss::test {

namespace {

// Each name serves twice: as a key in the config's soundEffects and as the last part of its clip's
// path, so "jump" maps to "Sounds/Test/jump". Played relies on that pairing.
const char* const kSounds[] = {"jump",          "goal",          "ballPoof", "ballHit",
                               "glassCracking", "glassBreaking", "dynamite"};

// The name is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
std::string RacerTemplate(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "Animation", "playAutomatically": false, "clips": [
        {"name": "Hold", "length": 1}, {"name": "Throw", "length": 0.5},
        {"name": "Bounce", "length": 1}, {"name": "Fly", "length": 1},
        {"name": "ToPodium", "length": 1}, {"name": "First", "length": 1},
        {"name": "Other", "length": 1}]},
      {"type": "SimpleAnimation", "target": "@", "animations": [
        {"name": "Hold", "id": 1}, {"name": "Throw", "id": 2},
        {"name": "Bounce", "id": 11, "group": 1}, {"name": "Fly", "id": 12, "group": 2},
        {"name": "ToPodium", "id": 13, "group": 3}, {"name": "First", "id": 14, "group": 4},
        {"name": "Other", "id": 15, "group": 5}]},
      {"type": "PlayerMovement"},
      {"type": "Player", "animator": "@", "movement": "@", "ballSpawnPoint": "@Hand"}],
    "children": [{"name": "Hand", "transform": {"position": {"x": 0, "y": 1, "z": 0.5}}}]})";
}

}  // namespace

void ExpectNear(Vector3 actual, Vector3 expected, float eps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

void RacerTest::SetUp() {
  GameplayTest::SetUp();
  // The level fixture's racers are replaced by the real racer (same paths, same index).
  AddByPath("Game/Players/0_Runner", RacerTemplate("Runner"));
  AddByPath("Game/Players/1_Jumper", RacerTemplate("Jumper"));
  AddAsset("Game/Balls/0_Ball", R"({"name": "Ball", "layer": 9,
      "transform": {"scale": {"x": 0.5, "y": 0.5, "z": 0.5}}})");
  AddByPath("Game/Hud", R"({"name": "Hud", "components": [{"type": "Hud"}]})");
  std::string sounds;
  for (const char* s : kSounds) {
    const std::string path = std::string("Sounds/Test/") + s;
    AudioClip::Add(path, ToneClip(path, 0.1f));
    // The separator is empty only on the first pass, which keeps the JSON free of a leading comma:
    // "jump": "Sounds/Test/jump", "goal": "Sounds/Test/goal" and so on.
    sounds += std::string(sounds.empty() ? "" : ", ") + "\"" + s + "\": \"" + path + "\"";
  }
  Resources::AddText(
      "Configs/PimFactory",
      R"({"hudPrefab": "Game/Hud", "playerNames": ["Ann", "Bo"], "soundEffects": {)" + sounds +
          "}}");
  WriteIndex();
  // The audio system takes the backend over; recorder is only a borrowed pointer to it.
  recorder = &AudioSystem::Use(std::make_unique<RecordingAudioBackend>());
  GameObject::Create("Audio")->AddComponent<AudioManager>();
}

std::vector<Ref<Player>> RacerTest::Build(std::vector<glm::ivec2> pairs, int racers, bool challenge,
                                          int balls) {
  UseLevel(std::move(pairs), racers);
  // The challenge flag and starting balls are in the model before Load runs, so the playground is
  // built with them in place.
  PlayModel::level().isChallenging = challenge;
  PlayModel::stats().currentBalls = balls;
  Playground::Instance()->Load();
  RunFrames(1);
  std::vector<Ref<Player>> out;
  for (const Ref<Racer>& r : Playground::players()) out.push_back(r.As<Player>());
  return out;
}

void RacerTest::PlayAll() {
  Playground::Play();
}

bool RacerTest::RunToTouch(const Ref<Player>& racer) {
  bool touched = false;
  // The listener captures a local by reference, so it has to come off before this returns.
  // Landings before the call don't count.
  const int id = racer->movement->OnTouchGround.AddListener([&] { touched = true; });
  const bool ok = runtime().RunUntil([&] { return touched; }, 600);
  // The racer can be destroyed while the frames run, hence the check before touching it again.
  if (racer) racer->movement->OnTouchGround.RemoveListener(id);
  return ok;
}

bool RacerTest::RunToState(const Ref<Player>& racer, Player::StateMode state) {
  // A racer that is gone never matches, so the wait then uses up its 1200 frames and returns
  // false.
  return runtime().RunUntil([&] { return racer && racer->State() == state; }, 1200);
}

int RacerTest::Played(const std::string& sound) const {
  int n = 0;
  for (const auto& p : recorder->played())
    if (p.clip == "Sounds/Test/" + sound) ++n;
  return n;
}

Ref<GameObject> RacerTest::Box(const std::string& name, int layer, Vector3 at, Vector3 size,
                               bool trigger) {
  auto go = GameObject::Create(name);
  go->SetLayer(layer);
  go->transform().SetPosition(at);
  auto box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return go;
}

int RacerTest::LiveBalls() {
  // Counts only balls parented somewhere under the playground's object.
  return static_cast<int>(
      Playground::Instance()->gameObject().GetComponentsInChildren<Ball>().size());
}

}  // namespace ss::test

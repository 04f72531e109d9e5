/*
 * Builds the in-memory track that the gameplay tests run on. SetUp starts a runtime on a temporary
 * assets folder and registers segment, basket, trampoline and player templates as JSON text.
 * AddAsset also remembers each path, and WriteIndex turns the remembered paths into the resource
 * index, so a test adds its own assets first and then writes the index. UseLevel fills the shared
 * PlayModel with the level and its racers.
 */
#include "GameplayFixture.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/FieldIO.h"
#include "platform/core/Resources.h"

namespace ss {
// Registered under the same spelling that the player templates below give as their component type;
// the two have to stay equal.
SS_COMPONENT(test::TestRacer);
}

namespace ss::test {

namespace {

// The "@" values name the children that serve as anchors. Only the Next anchor varies: `ahead` is
// its z and `turn` its angle about y in degrees. The name goes into the JSON unescaped, so it must
// not contain quotes or backslashes.
std::string SegmentTemplate(const std::string& name, float ahead, float turn) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Segment",
      "trampoline": "@Trampolines", "basket": "@Baskets", "next": "@Next"}],
    "children": [{"name": "Trampolines", "transform": {"position": {"x": 0, "y": 0, "z": 4}}},
                 {"name": "Baskets", "transform": {"position": {"x": 0, "y": 5, "z": 7}}},
                 {"name": "Next", "transform": {"position": {"x": 0, "y": 0, "z": )" +
         std::to_string(ahead) + R"(}, "euler": {"x": 0, "y": )" + std::to_string(turn) +
         R"(, "z": 0}}}]})";
}

}  // namespace

void GameplayTest::SetUp() {
  // A resources folder of its own, so the shipped templates stay out of these tracks; it
  // keeps the shipped settings but not their index or factory.
  namespace fs = std::filesystem;
  // The settings are copied before Start, which is given this folder as its assets directory.
  const fs::path configs = dir_.path() / "assets/Resources/Configs";
  fs::create_directories(configs);
  for (const auto& file :
       fs::directory_iterator(fs::path(SPRINGSHOT_ASSETS_DIR) / "Resources/Configs")) {
    const std::string name = file.path().filename().string();
    if (name != "ResourceEx.json" && name != "PimFactory.json")
      fs::copy_file(file.path(), configs / name);
  }
  RuntimeOptions options = DefaultOptions();
  options.assetsDir = (dir_.path() / "assets").string();
  Start(options);
  AddAsset("Game/Segments/Theme_0/0_Ramp", SegmentTemplate("0_Ramp", 10, 0));
  AddAsset("Game/Segments/Theme_0/1_Bridge", SegmentTemplate("1_Bridge", 20, 90));
  AddAsset("Game/Segments/Theme_0/2_Tower", SegmentTemplate("2_Tower", 30, 0));
  // Added by path because the name has no leading number: WriteIndex would throw on "End" when it
  // parses the id.
  AddByPath("Game/Segments/Theme_0/End", R"({"name": "End", "components": [{"type": "Segment",
      "isEnd": true, "rankPlaces": ["@P0", "@P1", "@P2", "@P3"], "gemParticle": "@Gems"}],
    "children": [{"name": "P0", "transform": {"position": {"x": 0, "y": 2, "z": 6}}},
                 {"name": "P1", "transform": {"position": {"x": 2, "y": 1, "z": 6}}},
                 {"name": "P2", "transform": {"position": {"x": -2, "y": 1, "z": 6}}},
                 {"name": "P3", "transform": {"position": {"x": 4, "y": 0, "z": 6}}},
                 {"name": "Gems", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                  "looping": false}]}]})");
  AddAsset("Game/Segments/Theme_1/0_Dune", SegmentTemplate("0_Dune", 10, 0));
  for (int i = 0; i < 3; ++i)
    AddAsset("Game/Baskets/" + std::to_string(i) + "_Basket",
             R"({"name": "Basket)" + std::to_string(i) + R"("})");
  // The Bounce clip stretches the y scale from 0.5 to 1 over half a second and does not play by
  // itself, so a test can tell whether something started it.
  for (int i = 0; i < 2; ++i)
    AddAsset("Game/Trampolines/" + std::to_string(i) + "_Trampoline",
             R"({"name": "Trampoline)" + std::to_string(i) + R"(", "components": [
                 {"type": "Animation", "playAutomatically": false, "clips": [{"name": "Bounce",
                  "length": 0.5, "curves": [{"path": "", "property": "localScale.y",
                  "curve": {"keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": 1}]}}]}]},
                 {"type": "Trampoline", "animator": "@"}]})");
  AddAsset("Game/Players/0_Runner", R"({"name": "Runner", "transform":
      {"position": {"x": 0, "y": 0.5, "z": 0}}, "components": [{"type": "test::TestRacer"}]})");
  AddAsset("Game/Players/1_Jumper",
           R"({"name": "Jumper", "components": [{"type": "test::TestRacer"}]})");
}

// The last part of the path must start with a number, which WriteIndex needs for the id. A path
// added twice is listed twice.
void GameplayTest::AddAsset(const std::string& path, const std::string& text) {
  Resources::AddText(path, text);
  indexed_.push_back(path);
}

void GameplayTest::AddByPath(const std::string& path, const std::string& text) {
  Resources::AddText(path, text);
}

// For "Game/Baskets/1_Basket" the entry gets the dire "Game/Baskets/", the name "1_Basket" and the
// id 1, as stoi stops at the first character that is not a digit. SetUp does not call this, so a
// test that needs the index calls it after its last AddAsset.
void GameplayTest::WriteIndex() {
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& path : indexed_) {
    const auto slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    files.push_back({{"path", path},
                     {"dire", path.substr(0, slash + 1)},
                     {"name", name},
                     {"tags", nlohmann::json::array()},
                     {"ids", {std::stoi(name)}}});
  }
  Resources::AddText("Configs/ResourceEx", nlohmann::json{{"files", files}}.dump());
}

// The model keeps a pointer to the pairs, so they are moved into the fixture's level_, which lives
// as long as the test; the parameter would be gone on return. Reset comes before the new values,
// which it would otherwise clear. The last field of the players alternates: three racers get 0, 1,
// 0.
void GameplayTest::UseLevel(std::vector<glm::ivec2> pairs, int racers, int theme) {
  level_ = std::move(pairs);
  PlayModel::Reset();
  PlayModel::level().theme = theme;
  PlayModel::level().segments = &level_;
  for (int i = 0; i < racers; ++i) PlayModel::players().push_back({i, 0, 0, i % 2});
}

}  // namespace ss::test

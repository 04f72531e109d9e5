#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestRuntime.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/ResourcesLoad.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

struct Tuning {
  int lives = 3;
  float speed = 1.5f;
  std::vector<std::string> names;
  template <class V>
  void Fields(V& v) {
    v("lives", lives);
    v("speed", speed);
    v("names", names);
  }
};

class ResourcesTest : public RuntimeTest {
 protected:
  // A Runtime whose resources folder is a temporary one.
  void StartWithFiles() {
    RuntimeOptions o = DefaultOptions();
    o.assetsDir = (dir_.path() / "assets").string();
    Start(o);
  }
  fs::path Write(const std::string& relative, const std::string& text) {
    fs::path file = dir_.path() / "assets" / "Resources" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
};

TEST_F(ResourcesTest, ConfigAssetIsReadOnceAndKeptForTheRuntime) {
  StartWithFiles();
  Write("Configs/Tuning.json", R"({"lives": 5, "names": ["a", "b"]})");
  const Tuning* first = Resources::Load<Tuning>("Configs/Tuning");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lives, 5);
  EXPECT_EQ(first->speed, 1.5f);
  EXPECT_EQ(first->names, (std::vector<std::string>{"a", "b"}));
  // Later changes on disk do not reach the loaded record; every spelling of the path is one.
  Write("Configs/Tuning.json", R"({"lives": 9})");
  EXPECT_EQ(Resources::Load<Tuning>("Configs/Tuning"), first);
  EXPECT_EQ(Resources::Load<Tuning>("/Configs//Tuning.json"), first);
  EXPECT_EQ(Resources::Load<Tuning>("Configs\\Tuning"), first);
  EXPECT_EQ(first->lives, 5);
  // A fresh Runtime reads it again.
  StartWithFiles();
  EXPECT_EQ(Resources::Load<Tuning>("Configs/Tuning")->lives, 9);
}

TEST_F(ResourcesTest, MissingOrMalformedConfigIsNullWithALogLine) {
  StartWithFiles();
  Write("Configs/Broken.json", "{\"lives\": ");
  Write("Configs/Array.json", "[1]");
  EXPECT_EQ(Resources::Load<Tuning>("Configs/Nothing"), nullptr);
  EXPECT_TRUE(log_.Contains("Configs/Nothing", LogLevel::Error));
  EXPECT_EQ(Resources::Load<Tuning>("Configs/Broken"), nullptr);
  EXPECT_TRUE(log_.Contains("Configs/Broken", LogLevel::Error));
  EXPECT_EQ(Resources::Load<Tuning>("Configs/Array"), nullptr);
  EXPECT_TRUE(log_.Contains("Configs/Array", LogLevel::Error));
  EXPECT_EQ(Resources::Load<Tuning>("../outside"), nullptr);
  EXPECT_TRUE(log_.Contains("../outside", LogLevel::Error));
  EXPECT_EQ(Resources::Load<Tuning>(""), nullptr);
  // A document added after a miss is found.
  Resources::AddText("Configs/Nothing", R"({"lives": 1})");
  ASSERT_NE(Resources::Load<Tuning>("Configs/Nothing"), nullptr);
  EXPECT_EQ(Resources::Load<Tuning>("Configs/Nothing")->lives, 1);
}

TEST_F(ResourcesTest, InMemoryDocumentsWinOverFiles) {
  StartWithFiles();
  Write("Menus/State_Main.json", R"({"name": "FromFile"})");
  EXPECT_EQ(Resources::LoadPrefab("Menus/State_Main")->name(), "FromFile");
  Resources::AddText("Menus/State_Main", R"({"name": "FromMemory"})");
  EXPECT_EQ(Resources::LoadPrefab("Menus/State_Main")->name(), "FromMemory");
  EXPECT_EQ(*Resources::LoadText("Menus/State_Main"), R"({"name": "FromMemory"})");
  // Without a name a prefab is named after its file.
  Write("Game/Balls/Ball_Red.json", "{}");
  EXPECT_EQ(Resources::LoadPrefab("Game/Balls/Ball_Red")->name(), "Ball_Red");
}

TEST_F(ResourcesTest, FilesFoldersAndExistence) {
  StartWithFiles();
  Write("Game/Players/Boy.json", "{}");
  Write("Game/Players/Alien.json", "{}");
  Write("Game/Players/notes.txt", "plain words");
  Write("Game/Players/Skins/Red.json", "{}");
  Write("Game/Players/.gitkeep", "");
  Write("Audio/Click.wav", "RIFF");
  Resources::AddText("Game/Players/Cat", "{}");
  Resources::AddText("Game/Players/Hats/Top", "{}");

  using K = ResourceEntry::Kind;
  EXPECT_EQ(Resources::List("Game/Players/"), (std::vector<ResourceEntry>{{"Alien", K::Asset},
                                                                          {"Boy", K::Asset},
                                                                          {"Cat", K::Asset},
                                                                          {"Hats", K::Folder},
                                                                          {"Skins", K::Folder},
                                                                          {"notes.txt", K::File}}));
  EXPECT_EQ(
      Resources::ListAssets("Game/Players"),
      (std::vector<std::string>{"Game/Players/Alien", "Game/Players/Boy", "Game/Players/Cat"}));
  EXPECT_TRUE(Resources::List("Game/Nobody").empty());

  EXPECT_TRUE(Resources::Exists("Game/Players/Boy"));
  EXPECT_TRUE(Resources::Exists("Game/Players/Cat"));
  EXPECT_FALSE(Resources::Exists("Game/Players/Nobody"));
  EXPECT_FALSE(Resources::Exists("Game/Players"));

  std::string wav = Resources::ResolveFile("Audio/Click.wav");
  EXPECT_EQ(fs::path(wav), dir_.path() / "assets" / "Resources" / "Audio" / "Click.wav");
  EXPECT_EQ(Resources::ResolveFile("Audio/Missing.wav"), "");
  EXPECT_EQ(Resources::ResolveFile("../Resources/Audio/Click.wav"), "");
  EXPECT_EQ(*Resources::LoadText("Game/Players/notes.txt"), "plain words");
  EXPECT_FALSE(Resources::LoadText("Game/Players/none"));
  EXPECT_TRUE(log_.Contains("Game/Players/none", LogLevel::Warning));
}

TEST_F(ResourcesTest, UnloadUnusedAssetsForgetsPrefabsNoOneHolds) {
  runtime();
  Resources::AddText("Test/Kept", R"({"name": "Kept"})");
  Resources::AddText("Test/Dropped", R"({"name": "Dropped"})");
  auto kept = Resources::LoadPrefab("Test/Kept");
  std::weak_ptr<const Prefab> dropped = Resources::LoadPrefab("Test/Dropped");
  EXPECT_EQ(Resources::LoadPrefab("Test/Kept"), kept);
  EXPECT_FALSE(dropped.expired());  // the cache holds it
  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(Resources::LoadPrefab("Test/Kept"), kept);
  EXPECT_EQ(Resources::LoadPrefab("Test/Dropped")->name(), "Dropped");
}

TEST_F(ResourcesTest, DefaultRootIsTheBuildAssets) {
  EXPECT_EQ(runtime().resources().root(), fs::path(SPRINGSHOT_ASSETS_DIR) / "Resources");
  StartWithFiles();
  EXPECT_EQ(runtime().resources().root(), dir_.path() / "assets" / "Resources");
}

}  // namespace
}  // namespace ss::test

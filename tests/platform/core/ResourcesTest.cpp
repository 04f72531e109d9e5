#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/ResourcesLoad.h"
#include "platform/core/Transform.h"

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

// A file's template is parsed once for the process: a fresh Runtime on the same files gets
// the same parsed prefab, a file changed on disk is read again, and memory still wins.
TEST_F(ResourcesTest, FileTemplatesAreSharedByLaterRuntimesWhileTheFileStaysTheSame) {
  StartWithFiles();
  Write("Shared/Crate.json", R"({"name": "Crate"})");
  std::shared_ptr<const Prefab> first = Resources::LoadPrefab("Shared/Crate");
  ASSERT_TRUE(first);
  StartWithFiles();
  EXPECT_EQ(Resources::LoadPrefab("Shared/Crate"), first);
  Write("Shared/Crate.json", R"({"name": "BiggerCrate"})");
  StartWithFiles();
  std::shared_ptr<const Prefab> changed = Resources::LoadPrefab("Shared/Crate");
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->name(), "BiggerCrate");
  StartWithFiles();
  Resources::AddText("Shared/Crate", R"({"name": "MemoryCrate"})");
  EXPECT_EQ(Resources::LoadPrefab("Shared/Crate")->name(), "MemoryCrate");
  // The next Runtime has no such text: the file's template again.
  StartWithFiles();
  EXPECT_EQ(Resources::LoadPrefab("Shared/Crate"), changed);
  // Once the process forgets its templates, the next Runtime parses the file again.
  Resources::ForgetSharedTemplates();
  StartWithFiles();
  EXPECT_NE(Resources::LoadPrefab("Shared/Crate"), changed);
  EXPECT_EQ(Resources::LoadPrefab("Shared/Crate")->name(), "BiggerCrate");
  // A file that has gone is not found, whatever was parsed from it before.
  fs::remove(dir_.path() / "assets" / "Resources" / "Shared" / "Crate.json");
  StartWithFiles();
  EXPECT_FALSE(Resources::LoadPrefab("Shared/Crate"));
  EXPECT_TRUE(log_.Contains("Prefab not found: Shared/Crate", LogLevel::Error));
}

// A shared template expands with each Runtime's own resources: a nested prefab given in memory
// in one Runtime is not used by the next.
TEST_F(ResourcesTest, ASharedTemplateExpandsWithTheRunningRuntimesNestedPrefabs) {
  StartWithFiles();
  Write("Shared/Inner.json", R"({"name": "FileInner"})");
  Write("Shared/Outer.json", R"({"name": "Outer", "children": [{"prefab": "Shared/Inner"}]})");
  auto childName = [] {
    auto outer = Resources::LoadPrefab("Shared/Outer");
    if (!outer) return std::string("no template");
    Ref<GameObject> copy = Instantiate(*outer);
    if (!copy || copy->transform().childCount() != 1) return std::string("no child");
    return copy->transform().GetChild(0)->gameObject().name();
  };
  EXPECT_EQ(childName(), "FileInner");
  StartWithFiles();
  Resources::AddText("Shared/Inner", R"({"name": "MemoryInner"})");
  EXPECT_EQ(childName(), "MemoryInner");
  StartWithFiles();
  EXPECT_EQ(childName(), "FileInner");
  // With the same files the next Runtime copies from the same expanded tree; a nested file
  // changed on disk makes it expand again.
  auto outer = Resources::LoadPrefab("Shared/Outer");
  ASSERT_TRUE(outer);
  auto expanded = outer->Expanded();
  StartWithFiles();
  EXPECT_EQ(outer->Expanded(), expanded);
  Write("Shared/Inner.json", R"({"name": "ChangedInner"})");
  StartWithFiles();
  EXPECT_NE(outer->Expanded(), expanded);
  EXPECT_EQ(childName(), "ChangedInner");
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

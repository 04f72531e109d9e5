/*
 * Checks that the packer turns a folder tree of JSON assets into one index text, reports bad ids
 * as errors, and agrees with the ResourceEx reader. Tests on the fixture build a small tree in a
 * temporary folder with Add, run Pack on it, and look at the parsed entries or the joined error
 * messages. Two tests stand apart: one covers the helper that writes a file just when its content
 * differs, and the last packs the real assets folder and compares the result with the index stored
 * there.
 */
#include "app/tools/packer/ResourcePacker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StorageFixture.h"
#include "storage/ResourceEx.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using tools::PackOptions;
using tools::PackResources;

class ResourcePackerTest : public StorageTest {
 protected:
  fs::path root() const { return dir_.path() / "Resources"; }
  // The default text has no "$index" member, so such a file can get an id from its name alone. The
  // temporary stream closes at the end of its statement, so the content is on disk before Pack
  // reads it.
  void Add(const std::string& relative, const std::string& text = "{}") {
    fs::path file = root() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  tools::PackResult Pack(bool justFilesWithId = true) {
    PackOptions options;
    options.resources = root();
    options.justFilesWithId = justFilesWithId;
    return PackResources(options);
  }
  // Parsing throws on an empty text, which is what a failed pack leaves, so assert result.ok
  // before calling this.
  static nlohmann::json Files(const tools::PackResult& result) {
    return nlohmann::json::parse(result.text)["files"];
  }
  static std::string Errors(const tools::PackResult& result) {
    std::string all;
    for (const auto& e : result.errors) all += e + "\n";
    return all;
  }
};

TEST_F(ResourcePackerTest, IdsComeFromTheNameOrTheIndexMember) {
  Add("Game/Players/3_Boy.json");
  Add("Game/Players/12.json");
  Add("Game/Players/Girl.json", R"({"name": "Girl", "$index": {"ids": [7, 8], "tags": ["girl"]}})");
  // The member wins over the name: the entry gets id 41, not 40.
  Add("Game/Players/40_Named.json", R"({"$index": {"ids": [41]}})");
  Add("Game/Segments/Theme_0/1_Ramp.json");
  Add("Game/Segments/Theme_0/End.json", R"({"$index": {"byPath": true}})");
  Add("Menus/State_Main.json");
  Add("Game/Players/.hidden.json");
  Add("Game/Players/notes.txt", "not an asset");
  // This text is not JSON, yet the pack succeeds, so the index asset is skipped and not reported
  // as broken.
  Add("Configs/ResourceEx.json", "the index itself is never indexed");

  auto result = Pack();
  ASSERT_TRUE(result.ok) << Errors(result);
  // Array order counts in this comparison. Entries are sorted by path as text, not by id, so "12"
  // comes before "3_Boy".
  const auto expected = nlohmann::json::parse(R"([
    {"path": "Game/Players/12", "dire": "Game/Players/", "name": "12", "tags": [], "ids": [12]},
    {"path": "Game/Players/3_Boy", "dire": "Game/Players/", "name": "3_Boy", "tags": [], "ids": [3]},
    {"path": "Game/Players/40_Named", "dire": "Game/Players/", "name": "40_Named", "tags": [], "ids": [41]},
    {"path": "Game/Players/Girl", "dire": "Game/Players/", "name": "Girl", "tags": ["girl"], "ids": [7, 8]},
    {"path": "Game/Segments/Theme_0/1_Ramp", "dire": "Game/Segments/Theme_0/", "name": "1_Ramp", "tags": [], "ids": [1]}
  ])");
  EXPECT_EQ(Files(result), expected);
  EXPECT_EQ(result.entries, 5);
  EXPECT_TRUE(nlohmann::json::parse(result.text)["justFilesWithId"].get<bool>());
}

TEST_F(ResourcePackerTest, WithoutJustFilesWithIdEveryAssetIsIndexed) {
  Add("Game/Balls/1_Red.json");
  Add("Menus/State_Main.json");
  // Accepted here with no error, while the same kind of file fails the pack when only files with
  // ids are wanted.
  Add("Menus/Broken.json", "{ not json");
  Add("State_Root.json");
  auto result = Pack(false);
  ASSERT_TRUE(result.ok) << Errors(result);
  std::vector<std::string> paths;
  for (const auto& f : Files(result)) {
    paths.push_back(f["path"]);
    // A file directly under the root has "/" as its folder, though its path has no leading slash.
    if (f["path"] == "State_Root") {
      EXPECT_EQ(f["dire"], "/");
    }
    if (f["path"] == "Menus/State_Main") {
      EXPECT_TRUE(f["ids"].empty());
    }
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"Game/Balls/1_Red", "Menus/Broken", "Menus/State_Main",
                                             "State_Root"}));
  EXPECT_FALSE(nlohmann::json::parse(result.text)["justFilesWithId"].get<bool>());
}

TEST_F(ResourcePackerTest, RefusesWhatTheGameCouldNotList) {
  // Each message is a fragment to be found in the joined errors. 4294967296 is 2 to the power 32,
  // one past the largest unsigned 32-bit value.
  struct Case {
    std::string file, text, message;
  } cases[] = {
      {"Game/Players/Boy.json", "{}",
       "Game/Players/Boy.json: files in the listed folder Game/Players/ need an id"},
      {"Game/Balls/99999999999_Big.json", "{}", "too large for an id"},
      {"Game/Balls/Red.json", R"({"$index": {"ids": ["1"]}})", "which is no 32-bit whole number"},
      {"Game/Balls/Red.json", R"({"$index": {"ids": [4294967296]}})",
       "which is no 32-bit whole number"},
      {"Game/Balls/Red.json", R"({"$index": {"id": [1]}})", "unknown member \"id\""},
      {"Game/Balls/Red.json", R"({"$index": {"tags": [1], "ids": [1]}})", "which is no text"},
      {"Game/Balls/Red.json", R"({"$index": [1]})", "\"$index\" is not an object"},
      {"Game/Balls/Red.json", "{ broken", "Game/Balls/Red.json: is not JSON"},
  };
  for (const auto& c : cases) {
    // Without this, Boy.json from the first case would stay and make every later case fail to pack
    // for the wrong reason.
    fs::remove_all(root());
    // A valid neighbour shows that one bad file leaves the whole index text empty, not just its
    // own entry missing.
    Add("Game/Balls/2_Fine.json");
    Add(c.file, c.text);
    auto result = Pack();
    EXPECT_FALSE(result.ok) << c.file << " " << c.text;
    EXPECT_NE(Errors(result).find(c.message), std::string::npos) << Errors(result);
    EXPECT_TRUE(result.text.empty());
  }
}

// One id comes from a file name and the other from "$index", so the clash is checked across both
// sources.
TEST_F(ResourcePackerTest, RefusesTwoEntriesOfOneFolderWithTheSameId) {
  Add("Game/Flags/3_Red.json");
  Add("Game/Flags/Blue.json", R"({"$index": {"ids": [3]}})");
  Add("Game/Other/3_Red.json");  // the same id in another folder is fine
  auto result = Pack();
  EXPECT_FALSE(result.ok);
  // The clash is reported once for the pair, not once per file.
  ASSERT_EQ(result.errors.size(), 1u) << Errors(result);
  EXPECT_NE(result.errors[0].find("share the id 3 in Game/Flags/"), std::string::npos)
      << Errors(result);
}

TEST_F(ResourcePackerTest, TheWrittenIndexIsWhatResourceExReads) {
  Add("Game/Balls/2_Red.json", R"({"name": "Red"})");
  Add("Game/Balls/1_Blue.json", R"({"name": "Blue"})");
  Add("Game/Balls/Big/5_Huge.json", R"({"name": "Huge"})");
  auto result = Pack();
  ASSERT_TRUE(result.ok) << Errors(result);
  RuntimeOptions options = DefaultOptions();
  // The runtime gets the parent of the Resources folder, while the packer is given Resources
  // itself.
  options.assetsDir = dir_.path().string();
  Start(options);
  Resources::AddText("Configs/ResourceEx", result.text);
  // With false, the subfolder Big is left out: three files are indexed and two come back, in path
  // order.
  auto files = ResourceEx::LoadAll("Game/Balls", false);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, "Game/Balls/1_Blue");
  EXPECT_EQ(files[1].name, "2_Red");
  EXPECT_TRUE(ResourceEx::Load<Prefab>("Game/Balls/Big", 5));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ResourcePackerTest, WritesOnlyWhenTheContentChanges) {
  const fs::path file = dir_.path() / "out" / "ResourceEx.json";
  bool changed = false;
  std::string error;
  ASSERT_TRUE(tools::WriteIfChanged(file, "one", changed, error)) << error;
  EXPECT_TRUE(changed);
  auto stamp = fs::last_write_time(file);
  // Set back an hour so that a rewrite would show in the file time, even on a file system with
  // coarse time stamps.
  fs::last_write_time(file, stamp - std::chrono::hours(1));
  ASSERT_TRUE(tools::WriteIfChanged(file, "one", changed, error));
  EXPECT_FALSE(changed);
  EXPECT_EQ(fs::last_write_time(file), stamp - std::chrono::hours(1));
  ASSERT_TRUE(tools::WriteIfChanged(file, "two", changed, error));
  EXPECT_TRUE(changed);
  EXPECT_EQ(ReadFile(file), "two");
}

TEST(ShippedResourceIndex, IsUpToDateWithTheAssets) {
  PackOptions options;
  options.resources = fs::path(SPRINGSHOT_ASSETS_DIR) / "Resources";
  auto result = PackResources(options);
  ASSERT_TRUE(result.ok) << result.errors.front();
  // Binary mode keeps line endings as stored, since the comparison is byte for byte. A missing
  // index reads as an empty string and fails it.
  std::ifstream in(options.resources / tools::kIndexAsset, std::ios::binary);
  std::string shipped((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(shipped, result.text)
      << "assets/Resources/Configs/ResourceEx.json is out of date: build the resource_index "
         "target and commit the file";
}

}  // namespace
}  // namespace ss::test

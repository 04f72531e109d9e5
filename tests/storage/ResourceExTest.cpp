/*
 * Feeds ResourceEx a hand-written index and checks how folder listings and id lookups answer from
 * it. SetUp starts a fresh runtime, then adds the index and small JSON texts for the listed paths,
 * so a test body can query at once. LoadAll without a type returns index entries even where no
 * resource exists, while the typed LoadAll and Load go on to the resource itself. The fixture's
 * log is read as well, to tell a silent skip from a reported one.
 */
#include "storage/ResourceEx.h"

#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "platform/core/Prefab.h"

namespace ss::test {
namespace {

// The number stored in each text equals the leading number of its path, so reading it back proves
// which file was loaded.
struct Level {
  int number = 0;
  template <class V>
  void Fields(V& v) {
    v("number", number);
  }
};

// Entries deliberately out of id order, with a sub-folder and a folder differing only in case.
constexpr const char* kIndex = R"({
  "files": [
    {"path": "Game/Levels/30_Hard", "dire": "Game/Levels/", "name": "30_Hard", "ids": [30]},
    {"path": "Game/Levels/1_Intro", "dire": "Game/Levels/", "name": "1_Intro", "ids": [1, 99]},
    {"path": "Game/Levels/Bonus/5_Extra", "dire": "Game/Levels/Bonus/", "name": "5_Extra", "ids": [5]},
    {"path": "Game/Levels/7_Missing", "dire": "Game/Levels/", "name": "7_Missing", "ids": [7]},
    {"path": "Game/Levels/-2_Tutorial", "dire": "Game/Levels/", "name": "-2_Tutorial", "ids": [-2]},
    {"path": "Game/levels/4_Lower", "dire": "Game/levels/", "name": "4_Lower", "ids": [4]},
    {"path": "Game/LevelsOld/3_Old", "dire": "Game/LevelsOld/", "name": "3_Old", "ids": [3]},
    {"path": "Game/Players/1_Boy", "dire": "Game/Players/", "name": "1_Boy", "tags": ["boy"], "ids": [1]}
  ]
})";

// A test that needs another index has to start a new runtime, as SetUp has already added this one.
class ResourceExTest : public StorageTest {
 protected:
  void SetUp() override {
    StartWithCore();
    Resources::AddText("Configs/ResourceEx", kIndex);
    // Only the first element names its type: it fixes the list to pairs of text and int, and the
    // plain braces after it convert to that. 7_Missing is left out on purpose, which gives the
    // tests an entry that is listed but cannot be loaded.
    for (auto [path, number] : {std::pair{"Game/Levels/30_Hard", 30},
                                {"Game/Levels/1_Intro", 1},
                                {"Game/Levels/Bonus/5_Extra", 5},
                                {"Game/Levels/-2_Tutorial", -2},
                                {"Game/levels/4_Lower", 4},
                                {"Game/LevelsOld/3_Old", 3}})
      Resources::AddText(path, "{\"number\": " + std::to_string(number) + "}");
    Resources::AddText("Game/Players/1_Boy", R"({"name": "1_Boy"})");
  }
  // Reduces entries to their paths in the order given, so a comparison checks order as well as
  // content.
  static std::vector<std::string> Paths(const std::vector<ResourceEx::File>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.path);
    return out;
  }
};

TEST_F(ResourceExTest, AFolderIsListedInIdOrderWithOrWithoutItsSlash) {
  // Ids -2, 1, 7, 30: the order is numeric, since as text "30_Hard" would come before "7_Missing".
  // The entries in Bonus, levels and LevelsOld are absent because their folder differs.
  const std::vector<std::string> expected = {"Game/Levels/-2_Tutorial", "Game/Levels/1_Intro",
                                             "Game/Levels/7_Missing", "Game/Levels/30_Hard"};
  EXPECT_EQ(Paths(ResourceEx::LoadAll("Game/Levels/", false)), expected);
  EXPECT_EQ(Paths(ResourceEx::LoadAll("Game/Levels", false)), expected);
  // The index itself keeps its order.
  EXPECT_EQ(ResourceEx::Instance().files.front().path, "Game/Levels/30_Hard");
  EXPECT_TRUE(ResourceEx::LoadAll("Game/Nothing/", false).empty());
}

// The closing slash is supplied before the prefix test. "GAME" is compared as "GAME/", which
// matches every folder here when case is ignored. Two entries then share the id 1, and they come
// out in index order: 1_Intro before 1_Boy.
TEST_F(ResourceExTest, TheFolderTestIsExactWithoutSubfoldersAndACaseFreePrefixWithThem) {
  struct Case {
    std::string dire;
    bool subfolders;
    std::vector<std::string> paths;
  } cases[] = {
      {"game/levels/", false, {}},
      {"Game/levels/", false, {"Game/levels/4_Lower"}},
      {"Game/Levels/Bonus", false, {"Game/Levels/Bonus/5_Extra"}},
      {"game/levels/",
       true,
       {"Game/Levels/-2_Tutorial", "Game/Levels/1_Intro", "Game/levels/4_Lower",
        "Game/Levels/Bonus/5_Extra", "Game/Levels/7_Missing", "Game/Levels/30_Hard"}},
      {"Game/Lev", true, {}},  // "Game/Lev/" is no prefix of "Game/Levels/"
      {"GAME",
       true,
       {"Game/Levels/-2_Tutorial", "Game/Levels/1_Intro", "Game/Players/1_Boy",
        "Game/LevelsOld/3_Old", "Game/levels/4_Lower", "Game/Levels/Bonus/5_Extra",
        "Game/Levels/7_Missing", "Game/Levels/30_Hard"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Paths(ResourceEx::LoadAll(c.dire, c.subfolders)), c.paths)
        << c.dire << " " << c.subfolders;
}

// The predicate runs after the folder test, so it may rely on seeing entries of the asked folder
// alone. It is asked about -2, 1, 7 and 30, and its Id() > 0 then drops the tutorial, which leaves
// three files.
TEST_F(ResourceExTest, TheMatchIsAskedOnlyAboutEntriesOfTheFolder) {
  std::vector<std::string> asked;
  auto files = ResourceEx::LoadAll("Game/Levels/", false, [&](const ResourceEx::File& f) {
    asked.push_back(f.path);
    return f.Id() > 0;
  });
  EXPECT_EQ(Paths(files), (std::vector<std::string>{"Game/Levels/1_Intro", "Game/Levels/7_Missing",
                                                    "Game/Levels/30_Hard"}));
  // Four calls for four entries: the rejected one is counted too, and none is asked about twice.
  EXPECT_EQ(asked.size(), 4u);
  for (const auto& path : asked)
    EXPECT_TRUE(path.starts_with("Game/Levels/") && path.find("Bonus") == std::string::npos)
        << path;
}

TEST_F(ResourceExTest, LoadingAllSkipsWhatDoesNotLoadWithoutALogLine) {
  // The empty braces pass no predicate, so every entry of the folder is a candidate and only a
  // failed load removes one.
  auto levels = ResourceEx::LoadAll<Level>("Game/Levels", false, {});
  std::vector<int> numbers;
  for (const Level* level : levels) numbers.push_back(level->number);
  EXPECT_EQ(numbers, (std::vector<int>{-2, 1, 30}));  // 7_Missing has no resource
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_TRUE(ResourceEx::LoadAll<Level>("Game/Nothing", true, {}).empty());

  // The same listing works for a Prefab, which is read from its own JSON text instead of through a
  // Fields method.
  auto players = ResourceEx::LoadAll<Prefab>("Game/Players/", false, {});
  ASSERT_EQ(players.size(), 1u);
  EXPECT_TRUE(players[0]);
}

// An id lookup has no case-free or sub-folder mode: the folder must match exactly, apart from a
// closing slash that may be left off. Failure is a null pointer.
TEST_F(ResourceExTest, LoadByIdTakesTheFirstIdInExactlyThatFolder) {
  const Level* intro = ResourceEx::Load<Level>("Game/Levels", 1);
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->number, 1);
  // 1_Intro carries the ids 1 and 99. The second one stays in the index but does not lead to the
  // file.
  EXPECT_EQ(ResourceEx::Load<Level>("Game/Levels/", 99), nullptr);  // only the first id counts
  EXPECT_EQ(ResourceEx::Load<Level>("Game/Levels/", 5), nullptr);   // lies in a sub-folder
  EXPECT_EQ(ResourceEx::Load<Level>("game/levels/", 30), nullptr);
  EXPECT_EQ(ResourceEx::Load<Level>("Game/Levels/", 30)->number, 30);
  EXPECT_TRUE(ResourceEx::Load<Prefab>("Game/Players", 1));
  EXPECT_EQ(ResourceEx::Load<Level>("Game/Levels/", 7), nullptr);  // listed, but nothing there
  // With one argument the full path is given, so the file in the sub-folder that id 5 could not
  // reach from Game/Levels/ is loaded.
  EXPECT_EQ(ResourceEx::Load<Level>("Game/Levels/Bonus/5_Extra")->number, 5);
}

TEST_F(ResourceExTest, AnEntryWithoutIdsIsLeftOutWithAnError) {
  // Starts over because SetUp has already filled a runtime with the other index. The new index
  // must be in place before the first query.
  StartWithCore();
  Resources::AddText("Configs/ResourceEx", R"({"files": [
    {"path": "Game/Balls/Plain", "dire": "Game/Balls/", "name": "Plain"},
    {"path": "Game/Balls/2_Red", "dire": "Game/Balls/", "name": "2_Red", "ids": [2]}]})");
  // One bad entry does not spoil the index: Plain is dropped and 2_Red is still listed. The error
  // names the path, so the faulty entry can be found.
  EXPECT_EQ(Paths(ResourceEx::LoadAll("Game/Balls/", false)),
            (std::vector<std::string>{"Game/Balls/2_Red"}));
  EXPECT_TRUE(log_.Contains("Game/Balls/Plain", LogLevel::Error));
  EXPECT_EQ(ResourceEx::Load<Level>("Game/Balls/", 0), nullptr);
}

}  // namespace
}  // namespace ss::test

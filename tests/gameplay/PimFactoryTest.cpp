/*
 * Checks how the factory turns a folder and a number into an asset or a live copy, and how it
 * supplies names, flags and sounds. The fixture writes small JSON assets on top of those
 * GameplayTest provides, then indexes them; the tests call the factory's static functions and look
 * at the returned objects or at the errors in log_. Folder lookups share one rule, index mod count
 * with negatives refused, which segments refine by matching ids first. Names and flags are run
 * state: HUD::Reset shuffles both and fills the flag list, so tests that read flags call it first.
 */
#include "gameplay/PimFactory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "GameplayFixture.h"
#include "gameplay/Hud.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

class PimFactoryTest : public GameplayTest {
 protected:
  // WriteIndex comes last so that the index covers each asset added above it. A test that adds a
  // file of its own has to call it again.
  void SetUp() override {
    GameplayTest::SetUp();
    AddByPath("Configs/PimFactory", R"({"hudPrefab": "Gameplay/Hud",
        "playerNames": ["Ada", "Bo", "Cy", "Di"],
        "soundEffects": {"jump": "Sounds/Effects/Jump", "openChest": "Sounds/Effects/OpenChest"}})");
    AddByPath("Gameplay/Hud",
              R"({"name": "Hud", "transform": {"position": {"x": 0, "y": 2, "z": 0}},
        "components": [{"type": "Hud"}]})");
    // flag + 2 steps the pointer past the digit and underscore, so "0_Red" gets the sprite
    // "Flags/Red". RivalNamesAndFlagsComeFromTheShuffledLists rebuilds the same path from the file
    // name.
    for (const char* flag : {"0_Red", "1_Green", "2_Blue"})
      AddAsset(std::string("Game/Flags/") + flag,
               std::string(R"({"sprite": "Flags/)") + (flag + 2) + R"("})");
    // The two levels spell their segment pairs differently, as x/y objects here and as plain
    // arrays in the next.
    AddAsset("Game/Levels/0_First", R"({"reward": 10, "segments": [{"x": 0, "y": 1}]})");
    AddAsset("Game/Levels/1_Second", R"({"reward": 20, "segments": [[2, 0], [1, 1]]})");
    AddAsset("Game/Challenges/0_Trial", R"({"reward": 50})");
    AddAsset("Game/Balls/0_Ball",
             R"({"name": "Ball", "transform": {"position": {"x": 0, "y": 1, "z": 0.5}}})");
    // Has no components on purpose. It sorts third in its folder, so index 2 reaches it; the 5 in
    // its name is not its index.
    AddAsset("Game/Trampolines/5_Broken", R"({"name": "Broken"})");
    WriteIndex();
  }
};

// A case sets either name or error and leaves the other null; the test reads error only when name
// is null.
struct SelectCase {
  const char* folder;
  int index;
  const char* name;  // none when null
  const char* error;
};

class PimFactorySelectTest : public PimFactoryTest,
                             public ::testing::WithParamInterface<SelectCase> {};

TEST_P(PimFactorySelectTest, TakesTheEntryAtIndexModCount) {
  const SelectCase& c = GetParam();
  auto file = PimFactory::Select(c.folder, c.index);
  if (c.name) {
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, c.name);
  } else {
    EXPECT_FALSE(file);
    EXPECT_TRUE(log_.Contains(c.error, LogLevel::Error));
  }
}

// Theme_0 holds three segments, so 7 gives 7 mod 3 = 1, the bridge, and 5 gives 2, the tower. The
// fourth case drops the trailing slash and must find the same folder. A negative index is an error
// rather than wrapped, and a folder that does not exist reports the same error as an empty one.
INSTANTIATE_TEST_SUITE_P(
    Folders, PimFactorySelectTest,
    ::testing::Values(SelectCase{"Game/Segments/Theme_0/", 0, "0_Ramp", nullptr},
                      SelectCase{"Game/Segments/Theme_0/", 7, "1_Bridge", nullptr},
                      SelectCase{"Game/Segments/Theme_0/", 5, "2_Tower", nullptr},
                      SelectCase{"Game/Segments/Theme_0", 3, "0_Ramp", nullptr},
                      SelectCase{"Game/Segments/Theme_0/", -1, nullptr, "is negative"},
                      SelectCase{"Game/Segments/Theme_2/", 0, nullptr, "is empty"},
                      SelectCase{"Game/Nothing/", 4, nullptr, "is empty"}));

struct ThemeCase {
  int level;
  const char* folder;
};

class PimFactoryThemeTest : public PimFactoryTest,
                            public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(PimFactoryThemeTest, ThemesRepeatAfterTheLastFolder) {
  // Five levels per theme, three theme folders (the shipped defaults).
  const int theme = GetParam().level / 5;
  EXPECT_EQ(PimFactory::Segments::Folder(theme), GetParam().folder);
}

// Level 17 is the one that wraps: 17 / 5 = 3, and 3 mod 3 leads back to Theme_0.
INSTANTIATE_TEST_SUITE_P(Levels, PimFactoryThemeTest,
                         ::testing::Values(ThemeCase{0, "Game/Segments/Theme_0/"},
                                           ThemeCase{9, "Game/Segments/Theme_1/"},
                                           ThemeCase{12, "Game/Segments/Theme_2/"},
                                           ThemeCase{17, "Game/Segments/Theme_0/"}));

TEST_F(PimFactoryTest, LevelsAndChallengesAreTheAssetsThemselves) {
  // Two levels exist, so 3 mod 2 picks the second.
  const LevelConfig* second = PimFactory::Levels::Get(3);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->reward, 20);
  EXPECT_EQ(second->segments, (SegmentPairs{{2, 0}, {1, 1}}));
  // Compares pointers: index 1 must hand out the very same object as index 3, not an equal copy.
  EXPECT_EQ(PimFactory::Levels::Get(1), second);
  EXPECT_EQ(PimFactory::Challenges::Get(4)->reward, 50);
  EXPECT_EQ(PimFactory::Levels::Get(-2), nullptr);
}

TEST_F(PimFactoryTest, CopiesKeepTheTemplatesLocalPlacement) {
  auto hand = GameObject::Create("Hand");
  // The parent is moved off the origin so that a copy keeping its world position would show: its
  // local position would be (-5, -4, -4.5) instead of the template's.
  hand->transform().SetPosition({5, 5, 5});
  auto ball = PimFactory::Balls::Create(12, &hand->transform());
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->parent(), &hand->transform());
  EXPECT_EQ(ball->localPosition(), Vector3(0, 1, 0.5f));
  EXPECT_EQ(ball->gameObject().name(), "Ball");
}

TEST_F(PimFactoryTest, CopiesFollowATemplateChangedOrUnloadedBetweenThem) {
  auto hand = GameObject::Create("Hand");
  auto first = PimFactory::Balls::Create(0, &hand->transform());
  ASSERT_TRUE(first);
  // The folder's listing and template are kept between copies, but a changed text is read.
  AddByPath("Game/Balls/0_Ball",
            R"({"name": "NewBall", "transform": {"position": {"x": 0, "y": 3, "z": 0}}})");
  // No WriteIndex is needed before this, since only the text behind an already listed path has
  // changed.
  auto second = PimFactory::Balls::Create(0, &hand->transform());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->gameObject().name(), "NewBall");
  EXPECT_EQ(second->localPosition(), Vector3(0, 3, 0));
  // A template dropped as unused loads again for the next copy.
  Resources::UnloadUnusedAssets();
  auto third = PimFactory::Balls::Create(0, &hand->transform());
  ASSERT_TRUE(third);
  EXPECT_EQ(third->gameObject().name(), "NewBall");
  // The copy made before the change keeps its old name: a new template text affects later copies
  // only.
  EXPECT_EQ(first->gameObject().name(), "Ball");
}

TEST_F(PimFactoryTest, ATemplateWithoutItsComponentIsLeftOut) {
  // Trampolines 0, 1 and 5: index 2 is the one without a Trampoline.
  auto parent = GameObject::Create("Lanes");
  EXPECT_FALSE(PimFactory::Trampolines::Create(2, &parent->transform()));
  EXPECT_TRUE(log_.Contains("has no Trampoline", LogLevel::Error));
  // A refused copy must not stay behind under the parent.
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_TRUE(PimFactory::Trampolines::Create(1, &parent->transform()));
}

TEST_F(PimFactoryTest, SegmentsAreSetUpWithTheirBasket) {
  // Theme 3 wraps to Theme_0. No segment there has id 7, so 7 mod 3 = 1 picks the bridge; the last
  // argument is the basket.
  auto segment = PimFactory::Segments::Create(nullptr, 3, 7, 2);
  ASSERT_TRUE(segment);
  EXPECT_EQ(segment->name(), "1_Bridge");
  EXPECT_EQ(segment->basketId, 2);
  auto end = PimFactory::Segments::CreateEnd(nullptr, 6);
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->isEnd);
  EXPECT_FALSE(PimFactory::Segments::CreateEnd(nullptr, 1));
}

// Theme 0 holds segments 0, 1, 2 and 6: a number names the template with that id when there
// is one; any other number takes index mod count, as every folder does.
TEST_F(PimFactoryTest, ASegmentNumberNamesTheTemplateWithThatId) {
  AddAsset("Game/Segments/Theme_0/6_Spring", R"({"name": "6_Spring",
      "components": [{"type": "Segment"}]})");
  WriteIndex();
  // With four files, 6 mod 4 = 2 would give the tower, so the first case proves that the id wins.
  // 7, 4 and 5 match no id and fall back to indices 3, 0 and 1.
  const std::pair<int, const char*> cases[] = {
      {6, "6_Spring"}, {2, "2_Tower"}, {7, "6_Spring"}, {4, "0_Ramp"}, {5, "1_Bridge"}};
  for (const auto& [number, name] : cases) {
    auto segment = PimFactory::Segments::Create(nullptr, 0, number, 0);
    ASSERT_TRUE(segment) << number;
    EXPECT_EQ(segment->name(), name) << number;
  }
}

TEST_F(PimFactoryTest, RivalsGetABot) {
  auto rival = PimFactory::Players::Create(0, nullptr, true);
  ASSERT_TRUE(rival);
  // Checked first, so that an unregistered Bot type fails here and not as a rival lacking its bot.
  ASSERT_TRUE(TypeRegistry::Find("Bot"));
  const auto& parts = rival->gameObject().components();
  EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                          [](const auto& c) { return TypeRegistry::NameOf(*c) == "Bot"; }));
  auto human = PimFactory::Players::Create(0, nullptr, false);
  EXPECT_EQ(human->gameObject().components().size(), 2u);  // transform and racer
}

TEST_F(PimFactoryTest, TheHumanIsYouWithoutAFlag) {
  // Fills the flag list, so the empty flag below comes from index 0 being the human and not from
  // an empty list.
  PimFactory::HUD::Reset();
  EXPECT_EQ(PimFactory::HUD::GetName(0), "You");
  EXPECT_EQ(PimFactory::HUD::GetFlag(0), "");
}

TEST_F(PimFactoryTest, RivalNamesAndFlagsComeFromTheShuffledLists) {
  PimFactory::HUD::Reset();
  const auto& names = PimFactory::Instance().playerNames;
  // Sorting a copy shows that the shuffle lost and doubled no name, whatever order it gave.
  auto sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Ada", "Bo", "Cy", "Di"}));
  // Rivals index the shuffled list directly, wrapping at its end: 5 mod 4 = 1.
  EXPECT_EQ(PimFactory::HUD::GetName(5), names[1]);
  EXPECT_EQ(PimFactory::HUD::GetName(3), names[3]);

  const auto& flags = PimFactory::HUD::flags();
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(PimFactory::HUD::GetFlag(4), "Flags/" + flags[1].name.substr(2));
  std::vector<std::string> sprites;
  // Rivals 1 to 3 land on flag indices 1, 2 and 0, so each flag must turn up exactly once.
  for (int i = 1; i <= 3; ++i) sprites.push_back(PimFactory::HUD::GetFlag(i));
  std::sort(sprites.begin(), sprites.end());
  EXPECT_EQ(sprites, (std::vector<std::string>{"Flags/Blue", "Flags/Green", "Flags/Red"}));
}

TEST_F(PimFactoryTest, ResetGivesNewOrdersOverRuns) {
  // Over a few runs the shuffle must move something; a fixed order would mean no shuffle.
  std::vector<std::vector<std::string>> orders;
  for (int run = 0; run < 6; ++run) {
    PimFactory::HUD::Reset();
    orders.push_back(PimFactory::Instance().playerNames);
  }
  // std::unique drops only neighbouring repeats, hence the sort. Four names have 24 orders, so six
  // even shuffles all agree by chance about once in 24^5, or 8 million, runs.
  std::sort(orders.begin(), orders.end());
  EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 1);
}

TEST_F(PimFactoryTest, EmptyNameOrFlagListsAreLoggedNotRead) {
  PimFactory::Instance().playerNames.clear();
  EXPECT_EQ(PimFactory::HUD::GetName(1), "");
  EXPECT_TRUE(log_.Contains("playerNames is empty", LogLevel::Error));
  EXPECT_EQ(PimFactory::HUD::GetFlag(2), "");  // no Reset yet
  EXPECT_TRUE(log_.Contains("the flag list is empty", LogLevel::Error));
}

TEST_F(PimFactoryTest, SoundsAreTheAssetsRecord) {
  EXPECT_EQ(PimFactory::Sounds().jump, "Sounds/Effects/Jump");
  EXPECT_EQ(PimFactory::Sounds().openChest, "Sounds/Effects/OpenChest");
  // The fixture's JSON gives no win sound; a missing entry reads as an empty path.
  EXPECT_EQ(PimFactory::Sounds().win, "");
}

TEST_F(PimFactoryTest, LabelsAreMadeFromTheHudTemplate) {
  auto racer = GameObject::Create("Racer");
  auto hud = PimFactory::HUD::Create(&racer->transform());
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->transform().parent(), &racer->transform());
  EXPECT_EQ(hud->transform().localPosition(), Vector3(0, 2, 0));
}

}  // namespace
}  // namespace ss::test

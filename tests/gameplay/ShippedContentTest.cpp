// The content that ships: it passes the asset validator, holds enough for a real game, and
// every theme builds a whole track in the engine.
#include <gtest/gtest.h>

#include <set>

#include "TestRuntime.h"
#include "app/tools/AssetValidator.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Playground.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "ui/SimpleAnimation.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

TEST(ShippedContentTest, PassesTheAssetValidator) {
  auto result = tools::ValidateAssets({fs::path(SPRINGSHOT_ASSETS_DIR) / "Resources"});
  std::string problems;
  for (const auto& line : result.problems) problems += line + "\n";
  EXPECT_TRUE(result.ok()) << problems;
}

class ShippedTrackTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // Error lines, leaving out the racers: their templates get the racer component with the
  // racers' own module.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& [level, line] : log_.lines())
      if (level == LogLevel::Error && line.find("has no Racer") == std::string::npos)
        out.push_back(line);
    return out;
  }
  Ref<GameObject> Make(const ResourceEx::File& file) {
    auto prefab = Resources::LoadPrefab(file.path);
    return prefab ? Instantiate(*prefab) : Ref<GameObject>();
  }
};

TEST_F(ShippedTrackTest, HoldsEnoughForARealGame) {
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kLevels, false).size(), 30u);
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kChallenges, false).size(), 10u);
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kPlayers, false).size(), 5u);
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kFlags, false).size(), 2u);
  EXPECT_GE(PimFactory::Instance().playerNames.size(), 2u);
  for (int theme = 0; theme < 3; ++theme)
    EXPECT_GE(ResourceEx::LoadAll(PimFactory::Segments::Folder(theme), false).size(), 3u);
}

TEST_F(ShippedTrackTest, CharactersCarryTheAnimationsARacerPlays) {
  for (const auto& file : ResourceEx::LoadAll(PimFactory::kPlayers, false)) {
    auto racer = Make(file);
    ASSERT_TRUE(racer) << file.path;
    auto animation = racer->GetComponentInChildren<SimpleAnimation>();
    ASSERT_TRUE(animation) << file.path;
    std::set<int> ids, groups;
    for (const auto& entry : animation->animations) {
      EXPECT_TRUE(animation->target->GetState(entry.name)) << file.path << ": " << entry.name;
      ids.insert(entry.id);
      groups.insert(entry.group);
    }
    for (int id : {1, 2}) EXPECT_TRUE(ids.count(id)) << file.path << " id " << id;
    for (int group = 1; group <= 5; ++group)
      EXPECT_TRUE(groups.count(group)) << file.path << " group " << group;
    EXPECT_TRUE(racer->transform().Find("BallSpawn")) << file.path;
  }
}

TEST_F(ShippedTrackTest, BasketsAreTriggersOnTheBasketLayer) {
  for (const auto& file : ResourceEx::LoadAll(PimFactory::kBaskets, false)) {
    auto basket = Make(file);
    ASSERT_TRUE(basket) << file.path;
    EXPECT_EQ(basket->layer(), LayerMask::NameToLayer("Basket")) << file.path;
    auto trigger = basket->GetComponent<BoxCollider>();
    ASSERT_TRUE(trigger) << file.path;
    EXPECT_TRUE(trigger->isTrigger()) << file.path;
  }
}

TEST_F(ShippedTrackTest, EveryThemeBuildsAWholeTrack) {
  for (int theme = 0; theme < 3; ++theme) {
    SegmentPairs track = {{0, 0}, {1, 1}, {2, 2}, {3, 0}};
    PlayModel::Reset();
    PimFactory::HUD::Reset();
    PlayModel::level().theme = theme;
    PlayModel::level().segments = &track;
    PlayModel::players() = {{0, 0, 0, 0}, {1, 3, 3, 3}};
    Playground::Instance()->Load();
    RunFrames(2);
    const auto& all = Segment::all();
    ASSERT_EQ(all.size(), track.size() + 1) << "theme " << theme;
    for (size_t road = 0; road < track.size(); ++road) {
      ASSERT_EQ(all[road]->trampolines.size(), 2u);
      for (const auto& t : all[road]->trampolines) EXPECT_TRUE(t && t->animator);
      EXPECT_EQ(all[road]->basket->childCount(), 2);
      EXPECT_TRUE(Segment::GetTrampoline(static_cast<int>(road), 1));
    }
    EXPECT_TRUE(Segment::IsEnd(static_cast<int>(track.size())));
    EXPECT_GT(PlayModel::stats().pathLength, 14.0f * track.size());
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace ss::test

/*
 * Loads levels into the playground and checks what gets built: segments chained one onto the next,
 * a lane for each racer, the end with its podium, and the racers. The level is set first, then
 * Load() builds it; a short track is complete at once, a long one is spread over later frames
 * unless Play() or FinishBuild() completes it. Lanes are laid out in a frame after the segment is
 * made. Segment::all() lists only the current level, so tests that follow old segments hold their
 * own Refs, which turn false once the object is destroyed.
 */
#include "gameplay/Playground.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "GameplayFixture.h"
#include "gameplay/EffectOnDestroy.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

class PlaygroundTest : public GameplayTest {
 protected:
  // The index is written after the base setup. A test that adds new asset paths writes it again,
  // while replacing the asset at a known path needs no second write.
  void SetUp() override {
    GameplayTest::SetUp();
    WriteIndex();
  }
  // Builds the level and runs one frame, so the segments lay out their lanes.
  void Build(std::vector<glm::ivec2> pairs, int racers, int theme = 0) {
    // The level must be in place before Load() reads it. With a single frame after the load, this
    // suits tracks of up to one frame's share of segments; longer ones may still be unfinished on
    // return.
    UseLevel(std::move(pairs), racers, theme);
    Playground::Instance()->Load();
    RunFrames(1);
  }
  // Theme 1's only segment: a crate that spawns "Effects/Poof" when destroyed (no end).
  void AddCrateSegmentWithEffect() {
    AddByPath("Effects/Poof", R"({"name": "Poof"})");
    // The "Next" child lies 10 ahead and is where the following segment attaches. Being the only
    // template of its theme, this one is used for every pair, whatever its first number.
    AddAsset("Game/Segments/Theme_1/1_Crates", R"({"name": "1_Crates",
      "components": [{"type": "Segment", "next": "@Next"}],
      "children": [{"name": "Next", "transform": {"position": {"x": 0, "y": 0, "z": 10}}},
                   {"name": "Crate", "components": [{"type": "EffectOnDestroy",
                    "effectPrefab": "Effects/Poof"}]}]})");
    WriteIndex();
  }
  // World positions show where the track has put a trampoline; local ones show its offset across
  // the lanes, however the segment is turned.
  static Vector3 World(const Ref<Trampoline>& t) { return t->transform().position(); }
  static Vector3 Local(const Ref<Trampoline>& t) { return t->transform().localPosition(); }
};

// A playground already in the scene is returned rather than doubled, and it ends up at the origin
// wherever its object stood: here (3, 4, 5) becomes (0, 0, 0). Once it is gone, the next call
// makes a new one.
TEST_F(PlaygroundTest, InstanceIsMadeAtTheOriginOnceAndFoundAgain) {
  auto existing = GameObject::Create("Track");
  existing->transform().SetPosition({3, 4, 5});
  auto placed = existing->AddComponent<Playground>();
  EXPECT_EQ(Playground::Instance(), placed);
  EXPECT_EQ(placed->transform().position(), Vector3(0, 0, 0));

  Destroy(existing);
  // Destruction is carried out as the frame runs, so the old playground has to be gone before
  // Instance() is asked again.
  RunFrames(1);
  auto made = Playground::Instance();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "Playground");
  EXPECT_EQ(Playground::Instance(), made);
}

struct LaneCase {
  int racers;
  // Expected local x of each lane, lane 0 first, one entry per racer.
  std::vector<float> x;
};

class PlaygroundLaneTest : public PlaygroundTest, public ::testing::WithParamInterface<LaneCase> {};

// Neighbouring lanes are 2 apart and centred on the segment, so x is (racers - 1) - 2 * lane.
// Three racers give 2, 0 and -2; two give 1 and -1.
TEST_P(PlaygroundLaneTest, LanesAreCentredWithLaneZeroOnTheRight) {
  const LaneCase& c = GetParam();
  Build({{0, 1}, {1, 2}}, c.racers);
  ASSERT_EQ(Segment::all().size(), 3u);
  // Two pairs make three segments with the end; only the two ordinary ones have lanes to check.
  for (int road = 0; road < 2; ++road) {
    const auto& segment = Segment::all()[road];
    ASSERT_EQ(segment->trampolines.size(), c.x.size());
    ASSERT_EQ(segment->basket->childCount(), c.racers);
    for (int lane = 0; lane < c.racers; ++lane) {
      EXPECT_EQ(Local(segment->trampolines[lane]), Vector3(c.x[lane], 0, 0)) << lane;
      EXPECT_EQ(segment->basket->GetChild(lane)->localPosition(), Vector3(c.x[lane], 0, 0));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Racers, PlaygroundLaneTest,
                         ::testing::Values(LaneCase{1, {0}}, LaneCase{2, {1, -1}},
                                           LaneCase{3, {2, 0, -2}}));

TEST_F(PlaygroundTest, EachLaneUsesItsRacersTrampolineAndTheSegmentsBasket) {
  // The first number of a pair picks the segment template, the second the basket. The trampoline
  // comes from the racer instead, so the two lanes of one segment differ in trampoline but share
  // the basket's kind.
  Build({{7, 2}}, 2);
  const auto& segment = Segment::all()[0];
  // Three templates in theme 0: pair (7, 2) takes template 7 mod 3 = 1.
  EXPECT_EQ(segment->name(), "1_Bridge");
  EXPECT_EQ(segment->basketId, 2);
  for (Transform* basket : segment->basket->children())
    EXPECT_EQ(basket->gameObject().name(), "Basket2");
  EXPECT_EQ(segment->trampolines[0]->name(), "Trampoline0");
  EXPECT_EQ(segment->trampolines[1]->name(), "Trampoline1");
}

// Compares by distance, since positions reached through turned anchors carry rounding errors that
// an exact comparison would fail on. The actual coordinates are printed on failure.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(glm::distance(actual, expected), 0, 1e-4f)
      << actual.x << ", " << actual.y << ", " << actual.z;
}

// Each anchor passes on its rotation as well as its position, so a turn in one segment changes the
// direction of those that follow.
TEST_F(PlaygroundTest, SegmentsChainOntoTheEndAnchorOfTheOneBefore) {
  Build({{0, 0}, {1, 0}, {2, 0}}, 1);
  const auto& all = Segment::all();
  ASSERT_EQ(all.size(), 4u);
  ExpectNear(all[0]->transform().position(), {0, 0, 0});
  ExpectNear(all[1]->transform().position(), {0, 0, 10});
  // The bridge's anchor lies 20 ahead, turned to the right: the tower starts there facing +x.
  ExpectNear(all[2]->transform().position(), {0, 0, 30});
  ExpectNear(all[2]->transform().forward(), {1, 0, 0});
  // The tower's anchor lies 30 ahead, and ahead is now +x, so the end gains 30 in x and stays at z
  // 30.
  ExpectNear(all[3]->transform().position(), {30, 0, 30});
}

TEST_F(PlaygroundTest, LanesTurnWithTheirSegment) {
  Build({{1, 0}, {0, 0}}, 2);
  // The ramp faces +x after the bridge, so its right is -z: lane 0 at z 19, lane 1 at z 21.
  const auto& ramp = Segment::all()[1];
  // The ramp's trampolines stand 4 ahead of its start. After the turn that distance shows in x,
  // and the lane offset of 1 shows in z around the bridge's end at 20.
  ExpectNear(World(ramp->trampolines[0]), {4, 0, 19});
  ExpectNear(World(ramp->trampolines[1]), {4, 0, 21});
}

// Three pairs occupy roads 0 to 2, so the end is road 3, the index equal to the number of pairs.
TEST_F(PlaygroundTest, EndSegmentFollowsTheLevelsPairs) {
  Build({{0, 0}, {2, 1}, {1, 0}}, 2);
  const int end = static_cast<int>(level_.size());
  ASSERT_EQ(static_cast<int>(Segment::all().size()), end + 1);
  for (int road = 0; road < end; ++road) EXPECT_FALSE(Segment::IsEnd(road)) << road;
  EXPECT_TRUE(Segment::IsEnd(end));
  // The length runs to the first podium place, not to the start of the end segment.
  EXPECT_EQ(PlayModel::stats().pathLength, Segment::all()[end]->rankPlaces[0]->position().z);
  EXPECT_GT(PlayModel::stats().pathLength, 0);
}

TEST_F(PlaygroundTest, TrampolinePointIsAboveTheLanesTrampoline) {
  Build({{0, 0}, {0, 0}}, 2);
  auto at = Segment::GetTrampoline(1, 1);
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, World(Segment::all()[1]->trampolines[1]) + Vector3(0, 1, 0));
  // Lane 1 of two lies at x -1, the point is 1 above the trampoline, and z is the second segment's
  // start at 10 plus the ramp's 4.
  EXPECT_EQ(*at, Vector3(-1, 1, 14));
}

// On the end segment GetTrampoline() takes the next free place with each call, and the lane does
// not matter. An extra call therefore uses up a place, unlike on ordinary segments.
TEST_F(PlaygroundTest, PodiumPlacesGoInTheOrderRacersAsk) {
  Build({{0, 0}}, 2);
  const auto& end = Segment::all()[1];
  EXPECT_EQ(*Segment::GetTrampoline(1, 1), end->rankPlaces[0]->position());
  EXPECT_EQ(*Segment::GetTrampoline(1, 0), end->rankPlaces[1]->position());
  EXPECT_EQ(*Segment::GetTrampoline(1, 1), end->rankPlaces[2]->position());
  EXPECT_EQ(*Segment::GetTrampoline(1, 0), end->rankPlaces[3]->position());
  EXPECT_FALSE(log_.Contains("all are taken"));
}

TEST_F(PlaygroundTest, AFullPodiumGivesTheLastPlaceAgain) {
  Build({{0, 0}}, 1);
  const auto& end = Segment::all()[1];
  // Takes all four places, so the next call finds the podium full.
  for (int i = 0; i < 4; ++i) Segment::GetTrampoline(1, 0);
  EXPECT_EQ(*Segment::GetTrampoline(1, 0), end->rankPlaces[3]->position());
  EXPECT_TRUE(log_.Contains("all are taken", LogLevel::Error));
}

TEST_F(PlaygroundTest, QueriesBeyondTheTrackAreLoggedAndAnswerNone) {
  // One pair and one racer: the valid roads are 0 and the end at 1, and the only lane is 0.
  Build({{0, 0}}, 1);
  EXPECT_FALSE(Segment::GetTrampoline(2, 0));
  EXPECT_FALSE(Segment::GetTrampoline(-1, 0));
  EXPECT_FALSE(Segment::GetTrampoline(0, 1));
  EXPECT_TRUE(log_.Contains("no segment at road index 2", LogLevel::Error));
  EXPECT_TRUE(log_.Contains("no trampoline for lane 1", LogLevel::Error));
  // Past the track counts as its end, so a racer looking for the end stops there.
  EXPECT_TRUE(Segment::IsEnd(5));
  // These two stay quiet, as a racer calls them at every landing.
  const int errors = log_.Count("Segment::");
  Segment::PlayTrampoline(9, 0);
  Segment::PlayTrampoline(0, -1);
  Segment::PlayTrampoline(0, 4);
  // This road exists but is the end segment, and asking it for a bounce must be just as quiet.
  Segment::PlayTrampoline(1, 0);
  Segment::PlayGemParticle(9);
  EXPECT_EQ(log_.Count("Segment::"), errors);
}

TEST_F(PlaygroundTest, PlayTrampolineBouncesOnlyThatLane) {
  Build({{0, 0}}, 2);
  const auto& lanes = Segment::all()[0]->trampolines;
  Segment::PlayTrampoline(0, 1);
  EXPECT_TRUE(lanes[1]->animator->IsPlaying());
  EXPECT_FALSE(lanes[0]->animator->IsPlaying());
}

TEST_F(PlaygroundTest, GemParticlePlaysOnTheSegmentThatHasOne) {
  Build({{0, 0}}, 1);
  const auto& gems = Segment::all()[1]->gemParticle;
  ASSERT_TRUE(gems);
  EXPECT_FALSE(gems->IsPlaying());
  // The call must also not reach across to the end segment's particles, which is why the same gems
  // are checked again.
  Segment::PlayGemParticle(0);  // an ordinary segment has none
  EXPECT_FALSE(gems->IsPlaying());
  Segment::PlayGemParticle(1);
  EXPECT_TRUE(gems->IsPlaying());
}

TEST_F(PlaygroundTest, RacersAreMadeInOrderAndSetUpWithTheirModels) {
  UseLevel({{0, 0}}, 2);
  // Set between UseLevel() and Load(): the level has to have its players, and the racers are made
  // from them during the load.
  PlayModel::players()[1].characterId = 3;  // 3 mod 2 = the second template
  Playground::Instance()->Load();
  const auto& racers = Playground::players();
  ASSERT_EQ(racers.size(), 2u);
  EXPECT_EQ(Playground::player(), racers[0]);
  EXPECT_EQ(racers[0]->name(), "Runner");
  EXPECT_EQ(racers[1]->name(), "Jumper");
  EXPECT_EQ(racers[0]->transform().localPosition(), Vector3(0, 0.5f, 0));
  // TestRacer counts its calls, so the checks can tell one setup or start from a repeated one.
  auto* rival = dynamic_cast<TestRacer*>(racers[1].get());
  ASSERT_NE(rival, nullptr);
  EXPECT_EQ(rival->setups, 1);
  EXPECT_EQ(rival->model.id, 1);
  EXPECT_EQ(rival->model.trampolineId, 1);

  Playground::Play();
  EXPECT_EQ(rival->plays, 1);
  EXPECT_EQ(dynamic_cast<TestRacer*>(racers[0].get())->plays, 1);
}

TEST_F(PlaygroundTest, ALevelWhoseHumanCannotBeBuiltIsRefusedAsAWhole) {
  // A good level is standing first, so the refusal is seen to clear the old level too and not only
  // to skip the new one.
  Build({{0, 0}, {1, 0}}, 2);
  ASSERT_EQ(Playground::players().size(), 2u);
  // The human's template lost its racer component.
  AddByPath("Game/Players/0_Runner", R"({"name": "Runner"})");
  UseLevel({{0, 0}}, 2);
  EXPECT_FALSE(Playground::Instance()->Load());
  // The removed objects stay children of the playground until the frame destroys them, so the
  // child count is checked after it.
  RunFrames(1);
  EXPECT_TRUE(log_.Contains("Level refused: the player's racer (character 0) cannot be built",
                            LogLevel::Error));
  EXPECT_FALSE(Playground::player());
  EXPECT_TRUE(Playground::players().empty());
  EXPECT_EQ(Playground::Instance()->transform().childCount(), 0);
  EXPECT_TRUE(Segment::all().empty());
}

// Unlike the human, a rival is optional: Load() still succeeds and the list just gets shorter, so
// its size can be less than the number of players in the level.
TEST_F(PlaygroundTest, ARivalThatCannotBeBuiltIsLeftOut) {
  AddByPath("Game/Players/1_Jumper", R"({"name": "Jumper"})");
  UseLevel({{0, 0}}, 2);
  PlayModel::players()[1].characterId = 1;
  EXPECT_TRUE(Playground::Instance()->Load());
  ASSERT_EQ(Playground::players().size(), 1u);
  EXPECT_EQ(Playground::player(), Playground::players()[0]);
}

TEST_F(PlaygroundTest, ReloadingLeavesNoOldSegmentAndNoDestructionEffects) {
  AddCrateSegmentWithEffect();
  Build({{1, 0}, {1, 0}}, 1, 1);
  ASSERT_EQ(Segment::all().size(), 2u);  // theme 1 has no end
  // Keeps its own Ref, because the second load takes the segment off the list before the object is
  // destroyed.
  const Ref<Segment> old = Segment::all()[0];

  // The new level is built in the same frame: only its own segments are listed.
  UseLevel({{1, 0}}, 1, 1);
  Playground::Instance()->Load();
  ASSERT_EQ(Segment::all().size(), 1u);
  EXPECT_NE(Segment::all()[0], old);
  RunFrames(1);
  EXPECT_FALSE(old);
  // The old crates were destroyed in this frame. With effects enabled, each would have left a
  // "Poof" in the new level.
  EXPECT_FALSE(GameObject::Find("Poof"));
  EXPECT_TRUE(EffectOnDestroy::Disabled());

  // Effects come back 0.1 s after the load.
  RunFrames(6);
  EXPECT_FALSE(EffectOnDestroy::Disabled());
  // Destroying a crate by hand now must spawn the effect. That shows its absence above came from
  // the disabling and not from a crate that cannot spawn one.
  Destroy(Ref<GameObject>(Segment::all()[0]->transform().Find("Crate")->gameObject()));
  RunFrames(1);
  EXPECT_TRUE(GameObject::Find("Poof"));
}

// A missing end is logged but does not stop the load: the ordinary segment is still built.
TEST_F(PlaygroundTest, AThemeWithoutAnEndBuildsNoEndSegment) {
  Build({{0, 0}}, 1, 1);
  EXPECT_EQ(Segment::all().size(), 1u);
  EXPECT_TRUE(log_.Contains("has no end template", LogLevel::Error));
}

// A track longer than one frame's share: kSegmentsPerFrame segments in the frame of the Load,
// as many in each later one, then the end and the racers with the last segments.
std::vector<glm::ivec2> LongTrack(size_t length) {
  // Cycles through the three templates of theme 0, so a segment built out of order shows by its
  // name.
  std::vector<glm::ivec2> pairs;
  for (size_t i = 0; i < length; ++i) pairs.push_back({static_cast<int>(i % 3), 0});
  return pairs;
}

TEST_F(PlaygroundTest, ALongTrackIsBuiltOverFramesInTheSameOrder) {
  const size_t share = Playground::kSegmentsPerFrame;
  // Two full shares and a rest of 3: one share in the Load, one in the first frame, and the last 3
  // with the end and the racers in the second.
  const size_t length = 2 * share + 3;
  UseLevel(LongTrack(length), 2);
  auto playground = Playground::Instance();
  EXPECT_TRUE(playground->Load());
  EXPECT_EQ(Segment::all().size(), share);
  EXPECT_FALSE(playground->IsBuilt());
  EXPECT_TRUE(Playground::players().empty());
  EXPECT_FALSE(Playground::player());
  RunFrames(1);
  EXPECT_EQ(Segment::all().size(), 2 * share);
  EXPECT_TRUE(Playground::players().empty());
  RunFrames(1);
  ASSERT_EQ(Segment::all().size(), length + 1);
  EXPECT_TRUE(playground->IsBuilt());
  ASSERT_EQ(Playground::players().size(), 2u);
  EXPECT_EQ(Playground::player(), Playground::players()[0]);
  // The segments made last need one more frame to lay out their lanes.
  RunFrames(1);

  // The same track as if built at once: the templates in pair order, each segment on the
  // anchor of the one before, every lane laid out, the end last and the racers after it.
  const auto& all = Segment::all();
  const char* names[] = {"0_Ramp", "1_Bridge", "2_Tower"};
  for (size_t road = 0; road < length; ++road) {
    EXPECT_EQ(all[road]->name(), names[road % 3]) << road;
    ASSERT_EQ(all[road]->trampolines.size(), 2u) << road;
    EXPECT_EQ(all[road]->basket->childCount(), 2) << road;
    // For the last road the follower is the end, so its place on the chain is checked here as
    // well.
    ExpectNear(all[road + 1]->transform().position(), all[road]->next->position());
  }
  EXPECT_TRUE(all[length]->isEnd);
  EXPECT_EQ(PlayModel::stats().pathLength, all[length]->rankPlaces[0]->position().z);
  const Transform& root = playground->transform();
  // The ordinary segments, the end and two racers, in that order.
  ASSERT_EQ(root.childCount(), static_cast<int>(length) + 3);
  EXPECT_EQ(root.GetChild(static_cast<int>(length))->gameObject().name(), "End");
  EXPECT_EQ(
      Ref<Racer>(root.GetChild(static_cast<int>(length) + 1)->gameObject().GetComponent<Racer>()),
      Playground::players()[0]);
  RunFrames(5);
  EXPECT_EQ(Segment::all().size(), length + 1);  // nothing more is made
}

// Play() may come while two of three shares are still missing. It has to complete the build first,
// since the racers are only made with the last segments.
TEST_F(PlaygroundTest, PlayBuildsWhatIsLeftBeforeStartingTheRacers) {
  UseLevel(LongTrack(3 * Playground::kSegmentsPerFrame), 2);
  Playground::Instance()->Load();
  ASSERT_FALSE(Playground::Instance()->IsBuilt());
  Playground::Play();
  EXPECT_TRUE(Playground::Instance()->IsBuilt());
  EXPECT_EQ(Segment::all().size(), level_.size() + 1);
  ASSERT_EQ(Playground::players().size(), 2u);
  for (const auto& racer : Playground::players())
    EXPECT_EQ(dynamic_cast<TestRacer*>(racer.get())->plays, 1);
  RunFrames(1);
  for (size_t road = 0; road < level_.size(); ++road)
    EXPECT_EQ(Segment::all()[road]->trampolines.size(), 2u) << road;
  // Further frames must not go on with the build that Play() completed, which would add segments
  // or racers twice.
  RunFrames(3);
  EXPECT_EQ(Segment::all().size(), level_.size() + 1);
  EXPECT_EQ(Playground::players().size(), 2u);
}

TEST_F(PlaygroundTest, ALoadDuringABuildDropsWhatWasLeftOfIt) {
  UseLevel(LongTrack(3 * Playground::kSegmentsPerFrame), 1);
  Playground::Instance()->Load();
  // Leaves the first build with two of its three shares made, so the second load interrupts it.
  RunFrames(1);
  UseLevel({{2, 0}, {1, 0}}, 2);
  EXPECT_TRUE(Playground::Instance()->Load());
  EXPECT_TRUE(Playground::Instance()->IsBuilt());
  // Gives the rest of the dropped build time to show up if it were still waiting.
  RunFrames(4);
  ASSERT_EQ(Segment::all().size(), 3u);
  EXPECT_EQ(Segment::all()[0]->name(), "2_Tower");
  EXPECT_EQ(Segment::all()[1]->name(), "1_Bridge");
  EXPECT_EQ(Playground::players().size(), 2u);
  // Two segments, the end and two racers; nothing of the first track remains.
  EXPECT_EQ(Playground::Instance()->transform().childCount(), 5);
}

TEST_F(PlaygroundTest, ALongTrackWhoseHumanCannotBeBuiltIsRefusedWhenItsRacersAreMade) {
  AddByPath("Game/Players/0_Runner", R"({"name": "Runner"})");
  UseLevel(LongTrack(Playground::kSegmentsPerFrame + 1), 2);
  // True, although the level will be refused: the racers are made only after the last segment,
  // which is left for the next frame. For a track over one share, success here does not yet mean
  // there is a human.
  EXPECT_TRUE(Playground::Instance()->Load());
  RunFrames(2);
  EXPECT_TRUE(log_.Contains("Level refused: the player's racer (character 0) cannot be built",
                            LogLevel::Error));
  // Refusing also ends the build, so nothing is left waiting even though the track is gone.
  EXPECT_TRUE(Playground::Instance()->IsBuilt());
  EXPECT_FALSE(Playground::player());
  EXPECT_TRUE(Segment::all().empty());
}

TEST_F(PlaygroundTest, ALongTrackIsDestroyedShareByShareAndSpawnsNoEffects) {
  AddCrateSegmentWithEffect();
  const size_t share = Playground::kRootsDestroyedPerFrame;
  // Eight shares of segments and the racer: destroyed over the frame of the Load and the
  // eight after it, past the 0.1 s after which effects would come back.
  UseLevel(std::vector<glm::ivec2>(8 * share + 4, glm::ivec2(1, 0)), 1, 1);
  Playground::Instance()->Load();
  // Completes the track without spending a frame on each share.
  Playground::FinishBuild();
  RunFrames(1);
  // A copy, since the coming load replaces what Segment::all() lists.
  std::vector<Ref<Segment>> old(Segment::all().begin(), Segment::all().end());
  ASSERT_EQ(old.size(), 8 * share + 4);  // theme 1 has no end

  UseLevel({{1, 0}}, 1, 1);
  Playground::Instance()->Load();
  ASSERT_EQ(Segment::all().size(), 1u);  // the old ones have left at once
  // Old segments are switched off at once, so those waiting to be destroyed take no part in the
  // new level.
  for (const auto& segment : old) EXPECT_FALSE(segment->gameObject().activeSelf());
  auto standing = [&] {
    return std::count_if(old.begin(), old.end(), [](const Ref<Segment>& s) { return bool(s); });
  };
  RunFrames(1);  // the Load's share and this frame's
  // Two shares are gone from 8 * share + 4, which leaves 6 * share + 4.
  EXPECT_EQ(standing(), static_cast<long>(6 * share + 4));
  RunFrames(6);
  EXPECT_EQ(standing(), 4);
  EXPECT_TRUE(EffectOnDestroy::Disabled());
  RunFrames(1);
  EXPECT_EQ(standing(), 0);
  // Effects stay off through the frame that destroys the last old objects, even though the 0.1 s
  // are over, and return in the next one. Going by time alone would let the later shares spawn
  // theirs.
  EXPECT_TRUE(EffectOnDestroy::Disabled());
  RunFrames(1);
  EXPECT_FALSE(EffectOnDestroy::Disabled());
  EXPECT_FALSE(GameObject::Find("Poof"));
  Destroy(Ref<GameObject>(Segment::all()[0]->transform().Find("Crate")->gameObject()));
  RunFrames(1);
  EXPECT_TRUE(GameObject::Find("Poof"));
}

}  // namespace
}  // namespace ss::test

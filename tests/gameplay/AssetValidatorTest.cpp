/*
 * Builds a small content tree in a temporary folder, runs ValidateAssets on it and looks for
 * expected wording among the reported problems. The fixture writes content that passes, a fault
 * case then spoils it in one respect, and a single parameterised test body validates the result.
 * Later groups add a segment with a sliding basket, a spinning bar, a bumper or cracked mats. Each
 * of these has a passing version beside its faults, which shows that the added segment is not
 * itself the cause of a failure.
 */
#include "app/tools/AssetValidator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TestRuntime.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using tools::ValidateAssets;
using tools::ValidateOptions;

// One text for all problems lets a single find() search them and doubles as the failure message.
// Each problem ends in a newline, so a searched phrase cannot match across two of them.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

// The smallest content that passes: one template of each kind, one theme with an End.
class AssetValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // References to templates leave out ".json": this one leads to the Gameplay/Hud.json written
    // next.
    Write("Configs/PimFactory.json", R"({"hudPrefab": "Gameplay/Hud", "playerNames": ["Al"]})");
    Write("Gameplay/Hud.json", R"({"components": [{"type": "Hud"}]})");
    // The number before the underscore is the asset's id; the AssetWithoutId case shows that a
    // name without one is reported.
    Write("Game/Players/0_Boy.json", "{}");
    // The second campaign entry has neither type nor cost and passes, while the first, with a
    // type, carries a cost. FreeChestItem drops the cost from a typed entry and is refused.
    Write("Configs/PimReward.json", R"({"luckySpinRewards": [{"rewardType": 4}],
        "campaignRewards": [{"rewardType": 1, "value": 1, "cost": 20}, {"value": 50}],
        "dailyRewards": [{"value": 30}]})");
    // copy_file does not create folders. The writes above have already made this one, in which
    // case the call does nothing.
    fs::create_directories(dir_.path() / "Configs");
    // Taken from the shipped assets instead of being written here, so the tests run against the
    // game's own physics settings; a missing source file makes this throw.
    fs::copy_file(fs::path(SPRINGSHOT_ASSETS_DIR) / "Resources/Configs/PhysicsSettings.json",
                  dir_.path() / "Configs/PhysicsSettings.json");
    // Layer 9 is the Ball layer: BallOffItsLayer drops it and is refused, and a bumper placed on
    // it is rejected under that name.
    Write("Game/Balls/0_Ball.json", R"({"layer": 9})");
    // Layer 10 is the Basket layer, which demands a trigger; BasketNotATrigger removes only the
    // isTrigger flag.
    Write("Game/Baskets/0_Hoop.json",
          R"({"layer": 10, "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    Write("Game/Trampolines/0_Mat.json", R"({"components": [{"type": "Trampoline"}]})");
    Write("Game/Flags/0_Sun.json", R"({"sprite": "Flags/Sun.png"})");
    // Three letters, not an image. The content still passes, so the file has to exist but need not
    // decode.
    Write("Flags/Sun.png", "png");
    // A segment pair may be an object with x and y or an array of two numbers; one of each keeps
    // both forms covered.
    Write("Game/Levels/0_One.json", R"({"segments": [{"x": 4, "y": 1}, [2, 0]]})");
    // An empty segment list is accepted for a challenge.
    Write("Game/Challenges/0_Trial.json", R"({"reward": 5, "segments": []})");
    // "@" refers to an object inside the same template. Lanes may serve as trampoline and basket
    // parent at once, and both must lead to an object.
    Write("Game/Segments/Theme_0/0_Road.json",
          R"({"components": [{"type": "Segment", "next": "@Next", "trampoline": "@Lanes",
              "basket": "@Lanes"}], "children": [{"name": "Next"}, {"name": "Lanes"}]})");
    // Two podium places match the two racers that Validate asks for. An end segment passes without
    // next, trampoline or basket.
    Write("Game/Segments/Theme_0/End.json", R"({"$index": {"byPath": true},
        "components": [{"type": "Segment", "isEnd": true, "rankPlaces": ["@Podium/A", "@Podium/B"]}],
        "children": [{"name": "Podium", "children": [{"name": "A"}, {"name": "B"}]}]})");
  }

 public:  // the fault cases below spoil the content through these
  // Replaces a file that already exists, which is how fault cases swap in a spoiled version. The
  // temporary stream closes at the end of the statement, so the text is on disk before validation;
  // binary mode keeps line ends as given.
  void Write(const std::string& path, const std::string& text) {
    fs::path file = dir_.path() / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // One theme and up to two racers: the content has only Theme_0, and its End has two places.
  tools::ValidateResult Validate() { return ValidateAssets({dir_.path(), 1, 2}); }
  // GoogleTest makes a new fixture object for each test, so one case's spoiled files never reach
  // another.
  TempDir dir_;
};

// The base for the fault cases: if this content had a problem of its own, their check that
// validation fails would hold without the fault.
TEST_F(AssetValidatorTest, TheSmallestWholeContentPasses) {
  auto result = Validate();
  EXPECT_TRUE(result.ok()) << Joined(result.problems);
}

struct FaultCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within its group.
  const char* name;
  // Runs after SetUp and before validation, on content that is still whole.
  std::function<void(AssetValidatorTest&)> spoil;
  // A piece of the expected message, not all of it; enough to tie the problem to the spoiled file
  // or object.
  const char* problem;
};

// Inherits the fixture, so parameterised cases start from the same content as the plain tests.
class AssetValidatorFaultTest : public AssetValidatorTest,
                                public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AssetValidatorFaultTest, NamesTheFault) {
  GetParam().spoil(*this);
  auto result = Validate();
  ASSERT_FALSE(result.ok());
  // Asks only that the expected problem is among those reported, since one fault may cause
  // several.
  EXPECT_NE(Joined(result.problems).find(GetParam().problem), std::string::npos)
      << Joined(result.problems);
}

// Each later group feeds the same test body, so its first argument has to differ from this one and
// the others. The function at the end turns a case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Faults, AssetValidatorFaultTest,
    ::testing::Values(
        FaultCase{
            "EmptyFolder",
            [](AssetValidatorTest& t) { fs::remove(t.dir_.path() / "Game/Balls/0_Ball.json"); },
            "Game/Balls/ holds no template"},
        FaultCase{"EmptyTheme",
                  [](AssetValidatorTest& t) {
                    // End.json stays behind, and the theme still counts as empty: an end segment
                    // is no substitute for an ordinary one.
                    fs::remove(t.dir_.path() / "Game/Segments/Theme_0/0_Road.json");
                  },
                  "Game/Segments/Theme_0/ holds no template"},
        FaultCase{"SegmentWithoutLanes",
                  [](AssetValidatorTest& t) {
                    // Keeps next valid, so the missing trampoline and basket references are the
                    // only difference from the passing segment.
                    t.Write("Game/Segments/Theme_0/0_Road.json",
                            R"({"components": [{"type": "Segment", "next": "@Next"}],
                                "children": [{"name": "Next"}]})");
                  },
                  "Game/Segments/Theme_0/0_Road: its Segment's trampoline names no object"},
        FaultCase{"MissingEnd",
                  [](AssetValidatorTest& t) {
                    fs::remove(t.dir_.path() / "Game/Segments/Theme_0/End.json");
                  },
                  "Game/Segments/Theme_0/End is missing"},
        FaultCase{"TooFewPodiumPlaces",
                  [](AssetValidatorTest& t) {
                    // "@Nowhere" leads to no object and is not counted, which leaves one place for
                    // two racers although the list has two entries.
                    t.Write("Game/Segments/Theme_0/End.json", R"({"$index": {"byPath": true},
                        "components": [{"type": "Segment", "isEnd": true,
                                        "rankPlaces": ["@A", "@Nowhere"]}],
                        "children": [{"name": "A"}]})");
                  },
                  "has 1 podium places for up to 2 racers"},
        FaultCase{"NegativePair",
                  [](AssetValidatorTest& t) {
                    // Pairs are counted from 0, so the message names pair 1, the second. One
                    // negative number is enough, whatever its partner is.
                    t.Write("Game/Levels/1_Two.json", R"({"segments": [[0, 0], [-1, 2]]})");
                  },
                  "Game/Levels/1_Two: segment pair 1 has a negative index"},
        FaultCase{"TrampolineWithoutComponent",
                  [](AssetValidatorTest& t) { t.Write("Game/Trampolines/1_Bare.json", "{}"); },
                  "Game/Trampolines/1_Bare: has no Trampoline component"},
        FaultCase{"FlagWithoutPicture",
                  [](AssetValidatorTest& t) { fs::remove(t.dir_.path() / "Flags/Sun.png"); },
                  "names no picture"},
        FaultCase{
            "RewardTablesMissing",
            [](AssetValidatorTest& t) { fs::remove(t.dir_.path() / "Configs/PimReward.json"); },
            "Configs/PimReward is missing"},
        FaultCase{"FreeChestItem",
                  [](AssetValidatorTest& t) {
                    // Entries are counted from 0 here as well: "1th" is the second entry, which
                    // has a type but no cost.
                    t.Write(
                        "Configs/PimReward.json",
                        R"({"campaignRewards": [{"value": 5}, {"rewardType": 2, "value": 1}]})");
                  },
                  "Configs/PimReward: Campaign reward 1th has item cost less or equal to zero"},
        FaultCase{"EmptyDailyReward",
                  [](AssetValidatorTest& t) {
                    // Type 4 is the one the message calls Empty. It passes in the lucky spin table
                    // of SetUp but is refused as a daily reward.
                    t.Write("Configs/PimReward.json", R"({"dailyRewards": [{"rewardType": 4}]})");
                  },
                  "Configs/PimReward: Daily reward 0th has invalid type of Empty"},
        FaultCase{"AssetWithoutId",
                  [](AssetValidatorTest& t) { t.Write("Game/Balls/Spare.json", "{}"); },
                  "resource index: Game/Balls/Spare.json"},
        FaultCase{"BasketNotATrigger",
                  [](AssetValidatorTest& t) {
                    // Leaving out isTrigger makes the collider solid, which the Basket layer does
                    // not accept.
                    t.Write("Game/Baskets/0_Hoop.json",
                            R"({"layer": 10, "components": [{"type": "BoxCollider"}]})");
                  },
                  "Game/Baskets/0_Hoop: (root) is on the Basket layer and needs a trigger"},
        FaultCase{"BlockWithoutBody",
                  [](AssetValidatorTest& t) {
                    // The crate has its solid collider but no Rigidbody, and one missing part is
                    // enough. It sits two levels down, so the case also shows that nested objects
                    // are checked and named by their path from the root.
                    t.Write("Game/Segments/Theme_0/1_Crates.json",
                            R"({"components": [{"type": "Segment", "next": "@Next",
                                  "trampoline": "@Next", "basket": "@Next"}],
                                "children": [{"name": "Next"}, {"name": "Crates", "children": [
                                  {"name": "Crate", "layer": 14,
                                   "components": [{"type": "BoxCollider"}]}]}]})");
                  },
                  "(root)/Crates/Crate is on the Block layer and needs a solid collider and a "
                  "Rigidbody"},
        FaultCase{"BallOffItsLayer",
                  [](AssetValidatorTest& t) { t.Write("Game/Balls/0_Ball.json", "{}"); },
                  "Game/Balls/0_Ball: a ball template must be on the Ball layer"},
        FaultCase{"NoRivalNames",
                  [](AssetValidatorTest& t) {
                    // The key is left out altogether and is reported in the same way as an empty
                    // list.
                    t.Write("Configs/PimFactory.json", R"({"hudPrefab": "Gameplay/Hud"})");
                  },
                  "playerNames is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetValidatorTest, EveryConfiguredThemeNeedsItsFolder) {
  // Two themes are asked for while the content has only Theme_0. Themes count from 0, so the
  // missing one is Theme_1.
  auto result = ValidateAssets({dir_.path(), 2, 2});
  EXPECT_NE(Joined(result.problems).find("Game/Segments/Theme_1/End is missing"), std::string::npos)
      << Joined(result.problems);
}

// A segment whose baskets slide: the slide on the baskets' parent, within half a lane.
std::string SlideSegment(const std::string& on, double amplitude, double period = 3) {
  // The first argument picks the object that carries the slide: "Lanes", the baskets' parent, or
  // "Rail", an unrelated sibling. Amplitude and period are written only for Lanes; on Rail the
  // component has no values. std::to_string writes 0.9 as 0.900000, which JSON reads as the same
  // number.
  return R"({"components": [{"type": "Segment", "next": "@Next", "trampoline": "@Lanes",
      "basket": "@Lanes"}], "children": [{"name": "Next"}, {"name": "Lanes", "components": [)" +
         (on == "Lanes"
              ? std::string(R"({"type": "SlidingBasket", "amplitude": )") +
                    std::to_string(amplitude) + R"(, "period": )" + std::to_string(period) + "}"
              : std::string()) +
         R"(]}, {"name": "Rail", "components": [)" +
         (on == "Rail" ? std::string(R"({"type": "SlidingBasket"})") : std::string()) + "]}]}";
}

TEST_F(AssetValidatorTest, ASlidingBasketOnItsBasketsWithinHalfALanePasses) {
  // Passing with ids 0 and 4 in the folder shows that ids may leave gaps.
  Write("Game/Segments/Theme_0/4_Slide.json", SlideSegment("Lanes", 0.9));
  auto result = Validate();
  EXPECT_TRUE(result.ok()) << Joined(result.problems);
}

INSTANTIATE_TEST_SUITE_P(
    MovingParts, AssetValidatorFaultTest,
    ::testing::Values(
        FaultCase{"SlideOffTheBaskets",
                  [](AssetValidatorTest& t) {
                    // The amplitude has no effect for Rail, so the position of the component is
                    // what is refused.
                    t.Write("Game/Segments/Theme_0/4_Slide.json", SlideSegment("Rail", 0.9));
                  },
                  "Game/Segments/Theme_0/4_Slide: Rail has a SlidingBasket but is not the "
                  "baskets' parent"},
        FaultCase{"SlideWithoutPeriod",
                  [](AssetValidatorTest& t) {
                    // The amplitude is the one that passes above, so the period of 0 alone
                    // triggers this message, which covers three values at once.
                    t.Write("Game/Segments/Theme_0/4_Slide.json", SlideSegment("Lanes", 0.9, 0));
                  },
                  "Lanes: its SlidingBasket needs a period, an amplitude and a reach above 0"},
        FaultCase{"SlideIntoTheNextLane",
                  [](AssetValidatorTest& t) {
                    // 0.9 passes and 1.4 does not, so the limit of half a lane lies between them.
                    t.Write("Game/Segments/Theme_0/4_Slide.json", SlideSegment("Lanes", 1.4));
                  },
                  "a basket would come under the next lane's ball"}),
    [](const auto& info) { return std::string(info.param.name); });

// A segment with a spinning bar whose object carries these components besides the bar's.
std::string SpinSegment(const std::string& components) {
  // The given components follow a comma, so the argument must not be empty or the JSON would be
  // malformed.
  return R"({"components": [{"type": "Segment", "next": "@Next", "trampoline": "@Lanes",
      "basket": "@Lanes"}], "children": [{"name": "Next"}, {"name": "Lanes"},
      {"name": "Bar", "layer": 11, "components": [{"type": "SpinningBar", "speed": 2}, )" +
         components + "]}]}";
}
// The two parts a bar needs: a box that is not a trigger and a kinematic body. The passing test
// and BarStandingStill share it, so speed is all that differs between them.
const char* kBarBody = R"({"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true})";

TEST_F(AssetValidatorTest, ASpinningBarWithItsBoxAndKinematicBodyPasses) {
  Write("Game/Segments/Theme_0/5_Spin.json", SpinSegment(kBarBody));
  auto result = Validate();
  EXPECT_TRUE(result.ok()) << Joined(result.problems);
}

INSTANTIATE_TEST_SUITE_P(
    SpinningBar, AssetValidatorFaultTest,
    ::testing::Values(
        FaultCase{"BarWithoutBox",
                  [](AssetValidatorTest& t) {
                    // Has the kinematic body and lacks the box, the reverse of the next case,
                    // where the box is there and the body is wrong.
                    t.Write("Game/Segments/Theme_0/5_Spin.json",
                            SpinSegment(R"({"type": "Rigidbody", "isKinematic": true})"));
                  },
                  "Game/Segments/Theme_0/5_Spin: Bar: its SpinningBar needs a solid box "
                  "collider"},
        FaultCase{"BarOnADynamicBody",
                  [](AssetValidatorTest& t) {
                    // A Rigidbody without isKinematic is dynamic, so having a body is not enough.
                    t.Write("Game/Segments/Theme_0/5_Spin.json",
                            SpinSegment(R"({"type": "BoxCollider"}, {"type": "Rigidbody"})"));
                  },
                  "Bar: its SpinningBar needs a kinematic Rigidbody"},
        FaultCase{"BarStandingStill",
                  [](AssetValidatorTest& t) {
                    std::string text = SpinSegment(kBarBody);
                    // Swaps exactly the 10 characters of "speed": 2, quotes included. If
                    // SpinSegment spelled them differently, find would return npos and replace
                    // would throw, so change both together.
                    text.replace(text.find("\"speed\": 2"), 10, "\"speed\": 0");
                    t.Write("Game/Segments/Theme_0/5_Spin.json", text);
                  },
                  "Bar: its SpinningBar has speed 0 and never turns"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bumpers: a segment with one passes whole, and each part a bumper needs is asked for.
std::string BumperSegment(const std::string& head) {
  // The argument is a whole child object placed under Bumpers, so one named Front is reported as
  // Bumpers/Front. Trampoline and basket point at Next merely to satisfy the segment check.
  return R"({"components": [{"type": "Segment", "next": "@Next", "trampoline": "@Next",
              "basket": "@Next"}],
            "children": [{"name": "Next"}, {"name": "Bumpers", "children": [)" +
         head + "]}]}";
}

// Spoils the content with a bumper segment around that head.
std::function<void(AssetValidatorTest&)> WithBumper(std::string head) {
  // Captures the text by value, because the returned function runs inside the test, long after
  // this call has ended.
  return [head](AssetValidatorTest& t) {
    t.Write("Game/Segments/Theme_0/6_Bumpers.json", BumperSegment(head));
  };
}

TEST_F(AssetValidatorTest, ASegmentWithAWholeBumperPasses) {
  // The animator is given by its path from the root, "@Bumpers/Front". The bare "@Front" of
  // BumperAnimatorElsewhere finds nothing.
  Write("Game/Segments/Theme_0/6_Bumpers.json",
        BumperSegment(R"({"name": "Front", "layer": 11, "components": [
            {"type": "SphereCollider", "radius": 0.5}, {"type": "Animation"},
            {"type": "Bumper", "kick": 3, "animator": "@Bumpers/Front"}]})"));
  auto result = Validate();
  EXPECT_TRUE(result.ok()) << Joined(result.problems);
}

// A trigger collider gets the same message as a missing one, since it does not count as solid. The
// layer case differs from a good bumper by 9 in place of 11.
INSTANTIATE_TEST_SUITE_P(
    BumperFaults, AssetValidatorFaultTest,
    ::testing::Values(
        FaultCase{"BumperWithoutCollider", WithBumper(R"({"name": "Front", "layer": 11,
                                "components": [{"type": "Bumper", "kick": 3}]})"),
                  "6_Bumpers: bumper Bumpers/Front needs one solid SphereCollider"},
        FaultCase{"BumperOnATrigger", WithBumper(R"({"name": "Front", "layer": 11, "components": [
                                {"type": "SphereCollider", "isTrigger": true},
                                {"type": "Bumper", "kick": 3}]})"),
                  "bumper Bumpers/Front needs one solid SphereCollider"},
        FaultCase{"BumperThatDoesNotKick",
                  WithBumper(R"({"name": "Front", "layer": 11, "components": [
                                {"type": "SphereCollider"}, {"type": "Bumper", "kick": 0}]})"),
                  "bumper Bumpers/Front has kick 0"},
        FaultCase{"BumperThatBallsPassThrough",
                  WithBumper(R"({"name": "Front", "layer": 9, "components": [
                                {"type": "SphereCollider"}, {"type": "Bumper", "kick": 3}]})"),
                  "is on the Ball layer, which balls pass through"},
        FaultCase{"BumperAnimatorElsewhere",
                  WithBumper(R"({"name": "Front", "layer": 11, "components": [
                                {"type": "SphereCollider"},
                                {"type": "Bumper", "kick": 3, "animator": "@Front"}]})"),
                  "bumper Bumpers/Front: its animator names no object of the template"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cracked mats: a whole segment of them passes, and what they need is asked for.
std::string CrackedSegment(const std::string& mats) {
  // The mats land in the root's component list beside the Segment, so messages call them "(root)".
  // They follow a comma and must not be empty. Crack is inactive from the start, and "@Crack"
  // finds it all the same.
  return R"({"components": [{"type": "Segment", "next": "@Next", "trampoline": "@Next",
              "basket": "@Next"}, )" +
         mats + R"(], "children": [{"name": "Next"}, {"name": "Crack", "active": false}]})";
}

// Spoils the content with a cracked segment with these mats.
std::function<void(AssetValidatorTest&)> WithCrackedMats(std::string mats) {
  // Copies the text into the function, which outlives the argument.
  return [mats](AssetValidatorTest& t) {
    t.Write("Game/Segments/Theme_0/7_Cracked.json", CrackedSegment(mats));
  };
}

TEST_F(AssetValidatorTest, ASegmentWithWholeCrackedMatsPasses) {
  // The effect named by breakEffect must exist as a template; without this file the segment would
  // fail as CrackedMatsWithAMissingEffect does.
  Write("Effects/Splinters.json", R"({"name": "Splinters"})");
  Write("Game/Segments/Theme_0/7_Cracked.json",
        CrackedSegment(R"({"type": "CrackedMat", "hops": 1, "crack": "@Crack",
                           "breakEffect": "Effects/Splinters"})"));
  auto result = Validate();
  EXPECT_TRUE(result.ok()) << Joined(result.problems);
}

// Each fault built by WithCrackedMats gives only the field in question, so the other fields are
// left at their defaults.
INSTANTIATE_TEST_SUITE_P(
    CrackedMatFaults, AssetValidatorFaultTest,
    ::testing::Values(
        FaultCase{"CrackedMatsAwayFromTheSegment",
                  [](AssetValidatorTest& t) {
                    // Written out in full because CrackedSegment can only put mats on the root,
                    // and here they have to sit on the child Next.
                    t.Write("Game/Segments/Theme_0/7_Cracked.json",
                            R"({"components": [{"type": "Segment", "next": "@Next",
                                  "trampoline": "@Next", "basket": "@Next"}],
                                "children": [{"name": "Next",
                                  "components": [{"type": "CrackedMat"}]}]})");
                  },
                  "7_Cracked: cracked mats Next must sit beside the template's Segment"},
        FaultCase{"CrackedMatsThatCarryNoHop",
                  WithCrackedMats(R"({"type": "CrackedMat", "hops": 0})"),
                  "cracked mats (root) carry 0 hops"},
        FaultCase{"CrackedMatsWithAMissingCrack",
                  WithCrackedMats(R"({"type": "CrackedMat", "crack": "@Split"})"),
                  "cracked mats (root): its crack names no object of the template"},
        FaultCase{"CrackedMatsWithAMissingEffect",
                  WithCrackedMats(R"({"type": "CrackedMat", "breakEffect": "Effects/No"})"),
                  "its breakEffect \"Effects/No\" names no template"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss::test

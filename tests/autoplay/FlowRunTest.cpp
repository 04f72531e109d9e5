// The run driver through the game's own screens, on the shipped start-up and content with
// the test doubles for the outside services: the screens come in order, a won run is
// claimed and moves the profile on, a lost one is tried again at the same level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/AutoplayRun.h"
#include "modes/LoopFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/ui/Image.h"
#include "profile/Profile.h"
#include "screens/State_Main.h"
#include "screens/State_Playing.h"

namespace ss::test {
namespace {

class FlowRunTest : public LoopTest {
 protected:
  // A player who has reached `level`, saved before the start-up loads the profile.
  void BootAtLevel(int level) {
    Profile::StartFirstSession();
    Profile::SetLevel(level);
    Profile::SetSessions(1);
    Profile::SaveLocal();
    Boot();
  }
  // The lines naming a screen that opens or a run's outcome, in the order logged, from `from`.
  std::vector<std::string> Flow(size_t from = 0) const {
    std::vector<std::string> out;
    const auto lines = log_.lines();
    for (size_t i = from; i < lines.size(); ++i) {
      const std::string& text = lines[i].second;
      if (text.starts_with("Open state ") || text.starts_with("Run won") ||
          text.starts_with("Run lost") || text.starts_with("Main menu at level"))
        out.push_back(text);
    }
    return out;
  }
  FlowRunDriver driver;
};

TEST_F(FlowRunTest, AWonRunGoesThroughTheScreensAndTheClaimMovesTheProfileOn) {
  BootAtLevel(1);
  const size_t before = log_.lines().size();
  RunSetup setup;
  setup.skill = PlayerBot::Skill::Perfect;
  const RunResult result = driver.Play(setup);

  EXPECT_EQ(result.level, 1);
  EXPECT_TRUE(result.won);
  EXPECT_TRUE(result.finished);
  EXPECT_FALSE(result.lost);
  EXPECT_TRUE(result.backAtMenu);
  EXPECT_EQ(result.rivalPlace, 0) << "level 1 is a lone run";
  // The bot's presses threw balls beyond the automatic first one, and at least half of them
  // dunked (a perfect player's throws in flight may miss).
  EXPECT_GT(result.throws, 2);
  EXPECT_GE(result.throws, result.dunks);
  EXPECT_GE(result.dunks * 2, result.throws);
  EXPECT_GT(result.seconds, 5.0);
  EXPECT_LT(result.seconds, setup.timeLimit);

  EXPECT_EQ(Profile::Level(), 2);
  EXPECT_TRUE(Current<State_Main>());
  const std::vector<std::string> expected = {"Open state State_Playing", "Run won at level 1",
                                             "Open state State_Win", "Open state State_Main",
                                             "Main menu at level 2"};
  EXPECT_EQ(Flow(before), expected);
  EXPECT_EQ(result.Line().rfind("level 1: won in ", 0), 0u) << result.Line();
}

TEST_F(FlowRunTest, ALostRunIsTriedAgainAtTheSameLevel) {
  BootAtLevel(2);
  const size_t before = log_.lines().size();
  RunSetup setup;
  setup.tapping = false;  // only the automatic first throw: the rival gets there first
  const RunResult result = driver.Play(setup);

  EXPECT_EQ(result.level, 2);
  EXPECT_TRUE(result.lost);
  EXPECT_FALSE(result.won);
  EXPECT_FALSE(result.finished);
  EXPECT_TRUE(result.backAtMenu);
  EXPECT_EQ(result.rivalPlace, 1);
  EXPECT_LE(result.throws, 1);
  EXPECT_EQ(Profile::Level(), 2);
  // Try again steps back to the playing screen, which the main menu then replaces.
  const std::vector<std::string> expected = {"Open state State_Playing", "Run lost at level 2",
                                             "Open state State_Lose",    "Open state State_Playing",
                                             "Open state State_Main",    "Main menu at level 2"};
  EXPECT_EQ(Flow(before), expected);
  EXPECT_NE(result.Line().find("lost in"), std::string::npos) << result.Line();
  EXPECT_NE(result.Line().find("rival 1st"), std::string::npos) << result.Line();
}

TEST_F(FlowRunTest, RunsFollowOneAnotherFromTheProfilesLevel) {
  BootAtLevel(3);
  RunSetup setup;
  setup.skill = PlayerBot::Skill::Perfect;
  std::vector<int> levels;
  for (int run = 0; run < 2; ++run) {
    setup.seed = static_cast<std::uint32_t>(run + 1);
    const RunResult result = driver.Play(setup);
    ASSERT_TRUE(result.won) << result.Line();
    ASSERT_TRUE(result.backAtMenu);
    EXPECT_EQ(result.rivalPlace, 2);
    levels.push_back(result.level);
  }
  EXPECT_EQ(levels, (std::vector<int>{3, 4}));
  EXPECT_EQ(Profile::Level(), 5);
}

TEST_F(FlowRunTest, TheBotThrowsByPressingThePlayingScreen) {
  // The same perfect run at level 2 on a playing screen that takes no presses: only the
  // campaign's automatic first throw leaves the hand, and the rival wins.
  BootAtLevel(2);
  RunSetup setup;
  setup.skill = PlayerBot::Skill::Perfect;
  setup.onRaceStart = [] {
    auto playing = GameManager::Game()->CurrentState().As<State_Playing>();
    ASSERT_TRUE(playing);
    auto surface = playing->GetComponent<Image>();
    ASSERT_TRUE(surface);
    surface->raycastTarget = false;
  };
  const RunResult result = driver.Play(setup);
  EXPECT_TRUE(result.lost) << result.Line();
  EXPECT_LE(result.throws, 1);
  EXPECT_EQ(result.rivalPlace, 1);
}

TEST_F(FlowRunTest, ARunOnTheSilentBackendCountsItsSoundsAndLetsThemEnd) {
  UseSilentAudio();
  BootAtLevel(1);
  auto& silent = dynamic_cast<SilentAudioBackend&>(AudioSystem::Get().backend());
  RunSetup setup;
  setup.skill = PlayerBot::Skill::Perfect;
  const RunResult result = driver.Play(setup);
  EXPECT_TRUE(result.won) << result.Line();
  EXPECT_GT(silent.started(), result.dunks) << "jumps, throws and dunks make sounds";
  // Voices that played to their end are let go: what is left is the music and what the
  // last frames started.
  EXPECT_LT(silent.live(), 10);
}

// With the desktop's own test ad network, whose rewarded ads load in a second and are
// watched to their end.
class FlowRunWithDesktopAdsTest : public FlowRunTest {
 protected:
  void SetUp() override {
    runtime();
    services = &GameServices::Use(std::make_unique<ScriptedGameServices>());
    analytics = &Analytics::Use(std::make_unique<RecordingAnalytics>());
  }
};

TEST_F(FlowRunWithDesktopAdsTest, ALostRunIsSkippedWithTheAdWhenAsked) {
  BootAtLevel(2);
  RunSetup setup;
  setup.tapping = false;
  setup.skipLost = true;
  const RunResult result = driver.Play(setup);
  EXPECT_TRUE(result.lost) << result.Line();
  EXPECT_TRUE(result.backAtMenu);
  EXPECT_EQ(Profile::Level(), 3) << "the watched skip ad moves the profile on";
  EXPECT_TRUE(log_.Contains("Main menu at level 3"));
}

}  // namespace
}  // namespace ss::test

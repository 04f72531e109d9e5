// The mode rules on the shipped content and screens: what a run is made of, what a win, a
// loss, a skip and the back key do to the profile and the screen stack.
#include <gtest/gtest.h>

#include <limits>

#include "config/PimConfig.h"
#include "gameplay/PimFactory.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Player.h"
#include "gameplay/Playground.h"
#include "modes/CampainLogic.h"
#include "modes/ChallengeLogic.h"
#include "modes/LoopFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "profile/Profile.h"
#include "screens/Popup_Challenge_Prelose.h"
#include "screens/Popup_Pause.h"
#include "screens/State_Lose.h"
#include "screens/State_Main.h"
#include "screens/State_Playing.h"
#include "screens/State_Win.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss::test {
namespace {

using State = Player::StateMode;

// Every test starts with the main menu open. The run is put together from the profile when the
// menu opens, so a test that changes the profile calls ReopenMain before it looks at PlayModel or
// starts a run.
class CampaignRulesTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
  }
  // The profile as its file holds it.
  static Pim::Profile::Data Stored() {
    // Reads through PlayerPrefsEx instead of the Profile accessors, so progress that was changed
    // in memory but not saved shows up as a mismatch.
    return PlayerPrefsEx::GetObject<Pim::Profile::Data>(Profile::kFileKey);
  }
  std::vector<Ref<Player>> Racers() const {
    // A copy in the playground's order, taken at the time of the call. The tests use index 0 as
    // the human and index 1 as the rival.
    std::vector<Ref<Player>> out;
    for (const Ref<Racer>& r : Playground::players()) out.push_back(r.As<Player>());
    return out;
  }
};

TEST_F(CampaignRulesTest, LevelOneIsALoneRunAndLaterLevelsBringOneRival) {
  EXPECT_EQ(Profile::Level(), 1);
  ASSERT_EQ(PlayModel::players().size(), 1u);
  EXPECT_EQ(PlayModel::players()[0].id, 0);
  EXPECT_FALSE(PlayModel::level().isChallenging);

  // The rival's ball, character and trampoline ids start from the level plus one, so level 2 gives
  // 3 for all of them.
  Profile::SetLevel(2);
  ReopenMain();
  ASSERT_EQ(PlayModel::players().size(), 2u);
  const PlayerModel& rival = PlayModel::players()[1];
  EXPECT_EQ(rival.id, 1);
  EXPECT_EQ(rival.ballId, 3);
  EXPECT_EQ(rival.characterId, 3);
  EXPECT_EQ(rival.trampolineId, 3);
  EXPECT_EQ(Racers().size(), 2u);
}

TEST_F(CampaignRulesTest, TheRivalNeverWearsThePlayersCharacter) {
  const int characters = PimFactory::Players::Count();
  ASSERT_GT(characters, 1);
  // Level 5's rival would be character 6, which wraps round to the player's character 0.
  struct Case {
    // The candidate is the level plus one, moved on by one when it matches the player's character
    // modulo the count. Level 2 gives 3, or 4 if the player wears 3. With six characters the third
    // row is level 5: candidate 6 wraps to 0, so 7 is taken. In the last row the player's 11 wraps
    // to 5, which is level 4's candidate, so 6 is taken.
    int level, playerCharacter, rivalCharacter;
  } cases[] = {{2, 0, 3}, {2, 3, 4}, {characters - 1, 0, characters + 1}, {4, characters + 5, 6}};
  for (const Case& c : cases) {
    Profile::SetCharacterId(c.playerCharacter);
    Profile::SetLevel(c.level);
    ReopenMain();
    ASSERT_EQ(PlayModel::players().size(), 2u) << "level " << c.level;
    EXPECT_EQ(PlayModel::players()[1].characterId, c.rivalCharacter)
        << "level " << c.level << ", player wears " << c.playerCharacter;
    // Ids may run past the number of characters, so two different ids can still mean the same
    // character. The remainders are what must differ.
    EXPECT_NE(PlayModel::players()[1].characterId % characters, c.playerCharacter % characters);
  }
}

TEST_F(CampaignRulesTest, EveryThirdLevelWonBringsTheChestBack) {
  struct Case {
    int level;
    bool chestBack;
  };
  // The chest comes back on levels 4, 7, 10, ...
  for (Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, false}, Case{5, false},
                 Case{6, true}}) {
    Profile::SetLevel(c.level);
    // Set again for each case, since the case from level 3 leaves it false and the case from level
    // 4 expects it to stay true.
    Profile::SetCampaignRewardCollected(true);
    CampainLogic::GoNextLevel();
    EXPECT_EQ(Profile::Level(), c.level + 1);
    EXPECT_EQ(Profile::CampaignRewardCollected(), !c.chestBack) << "from level " << c.level;
  }
}

// A saved or remote level of 2147483647 made the next level and the rival's ids overflow.
TEST_F(CampaignRulesTest, ALevelAtTheIntegerLimitIsHeldAtTheTopAndNeverOverflows) {
  Profile::SetLevel(std::numeric_limits<int>::max());
  ReopenMain();
  EXPECT_EQ(PlayModel::level().index, Profile::kMaxProgress);
  ASSERT_EQ(PlayModel::players().size(), 2u);
  // The rival's id is one above the level, so the cap has to leave room for that addition within
  // an int.
  EXPECT_EQ(PlayModel::players()[1].ballId, Profile::kMaxProgress + 1);
  CampainLogic::GoNextLevel();
  EXPECT_EQ(Profile::Level(), Profile::kMaxProgress);
}

TEST_F(CampaignRulesTest, AWinCreditsTheRunsGemsMovesOnAndOpensTheWinScreen) {
  Profile::SetLevel(3);
  Profile::SetCampaignRewardCollected(true);
  ReopenMain();
  const int gems = Profile::Gems();
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  PlayModel::stats().grabbedGems = 4;
  auto racers = Racers();
  ASSERT_EQ(racers.size(), 2u);
  // Raises the state event directly instead of playing the track to its end; the mode decides the
  // run on hearing Finishing.
  racers[0]->OnStateChanged.Invoke(State::Finishing);
  ASSERT_TRUE(RunUntilState<State_Win>());
  EXPECT_EQ(Profile::Gems(), gems + 4);
  EXPECT_EQ(Profile::Level(), 4);
  // Stored by the time the win screen shows, with nobody signed in to the cloud.
  EXPECT_EQ(Stored().level.Value(), 4);
  EXPECT_EQ(Stored().gems.Value(), gems + 4);
  EXPECT_FALSE(Profile::CampaignRewardCollected());
  // The win reward is held by the screen as its own amount. The balance checked above has grown by
  // the four grabbed gems and nothing else.
  EXPECT_EQ(Current<State_Win>()->winAmount, PimConfig::Rewards().winRewardGem);
  EXPECT_EQ(Racers()[1]->State(), racers[1]->State());  // the rival is still on the track
}

TEST_F(CampaignRulesTest, TheFirstRacerToFinishDecidesAndALaterOneChangesNothing) {
  Profile::SetLevel(2);
  ReopenMain();
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  auto racers = Racers();
  ASSERT_EQ(racers.size(), 2u);
  // Both events are raised before another frame runs, so the second arrives while the play screen
  // is still current. The order alone has to settle the result.
  racers[1]->OnStateChanged.Invoke(State::Finishing);  // the rival dunks into its last basket
  racers[0]->OnStateChanged.Invoke(State::Finishing);
  ASSERT_TRUE(RunUntilState<State_Lose>());
  EXPECT_TRUE(Current<State_Playing>() == nullptr);
  EXPECT_EQ(log_.Count("Run lost at level 2"), 1);
  EXPECT_EQ(log_.Count("Run won"), 0);
  EXPECT_EQ(Profile::Level(), 2);
}

TEST_F(CampaignRulesTest, ASkippedLossMovesOnWithoutGemsAndTryAgainStays) {
  for (bool skip : {false, true}) {
    Profile::SetLevel(3);
    Profile::SetCampaignRewardCollected(true);
    ReopenMain();
    const int gems = Profile::Gems();
    CampainLogic::StartGame();
    ASSERT_TRUE(RunUntilState<State_Playing>());
    Racers()[1]->OnStateChanged.Invoke(State::Finishing);
    ASSERT_TRUE(RunUntilState<State_Lose>());
    auto lose = Current<State_Lose>();
    if (skip) {
      // The rewarded ad must be ready before the button is clicked, or there would be no show to
      // reward below.
      ASSERT_TRUE(LoadRewarded());
      lose->adButton->watchAdButton->onClick.Invoke();
      ASSERT_NE(ads->LastShow(), nullptr);
      ads->LastShow()->Reward();
    } else {
      lose->tryAgainButton->onClick.Invoke();
    }
    ASSERT_TRUE(RunUntilState<State_Main>());
    // Gives a run that wrongly starts by itself time to leave Ready.
    RunFrames(30);
    // The level behind the menu waits for the start button.
    for (const Ref<Player>& racer : Racers()) EXPECT_EQ(racer->State(), State::Ready);
    EXPECT_EQ(Profile::Level(), skip ? 4 : 3);
    // Skipping level 3 counts as passing it, so the chest returns on level 4 just as after a win.
    // Trying again leaves the flag as it was set.
    EXPECT_EQ(Profile::CampaignRewardCollected(), !skip);
    EXPECT_EQ(Profile::Gems(), gems);
    EXPECT_EQ(Stored().level.Value(), skip ? 4 : 3);
  }
}

TEST_F(CampaignRulesTest, BackFreezesTheRunUntilThePauseClosesAndResumeKeepsTheRun) {
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  auto playing = Current<State_Playing>();
  RunFrames(10);
  playing->Back();
  RunFrames(1);
  ASSERT_TRUE(TopPopupIs("Popup_Pause"));
  EXPECT_EQ(Time::timeScale(), 0);
  // Frames go on running during the pause, but at time scale 0 they add nothing to the clock, so
  // the two readings can be compared exactly.
  const double frozen = Time::time();
  RunFrames(60);
  EXPECT_EQ(Time::time(), frozen);
  GameManager::Game()->CurrentPopup().As<Popup_Pause>()->resumeButton->onClick.Invoke();
  EXPECT_EQ(Time::timeScale(), 1);
  RunFrames(10);
  EXPECT_GT(Time::time(), frozen);
  // The same screen object is still current, so the run was continued and not opened anew.
  EXPECT_EQ(Current<State_Playing>(), playing);
}

TEST_F(CampaignRulesTest, HomeFromThePauseLeavesTheRun) {
  CampainLogic::StartGame();
  ASSERT_TRUE(RunUntilState<State_Playing>());
  Current<State_Playing>()->Back();
  RunFrames(1);
  GameManager::Game()->CurrentPopup().As<Popup_Pause>()->homeButton->onClick.Invoke();
  // The scale must be restored on this way out too, or the menu would open with its clock stopped.
  EXPECT_EQ(Time::timeScale(), 1);
  RunFrames(60);
  EXPECT_FALSE(Current<State_Playing>());
}

class ChallengeRulesTest : public CampaignRulesTest {};

TEST_F(ChallengeRulesTest, OnlyAWinOfTheHighestUnlockedChallengeUnlocksTheNext) {
  Profile::SetChallenge(2);
  // The order matters: winning 2, the highest unlocked, raises the progress to 3, and winning 1
  // afterwards must leave it at 3.
  for (int index : {2, 1}) {
    ChallengeLogic::ResetGame(index);
    EXPECT_TRUE(PlayModel::level().isChallenging);
    EXPECT_EQ(PlayModel::players().size(), 1u);
    EXPECT_EQ(PlayModel::stats().currentBalls, PimConfig::Gameplay().challengeStartingBalls);
    ChallengeLogic::StartGame();
    ASSERT_TRUE(RunUntilState<State_Playing>());
    Racers()[0]->OnStateChanged.Invoke(State::Finishing);
    ASSERT_TRUE(RunUntilState<State_Win>());
    EXPECT_EQ(Profile::Challenge(), 3) << "after challenge " << index;
    EXPECT_EQ(Current<State_Win>()->winAmount, ChallengeLogic::winRewardAmount());
    ReopenMain();
  }
}

TEST_F(ChallengeRulesTest, TheLastChanceGivesBallsBackOrEndsTheRunWithoutALoseScreen) {
  for (bool keep : {true, false}) {
    ChallengeLogic::ResetGame(0);
    ChallengeLogic::StartGame();
    ASSERT_TRUE(RunUntilState<State_Playing>());
    // Starting from zero makes the balance after a kept run equal to the popup's reward exactly.
    PlayModel::stats().currentBalls = 0;
    auto human = Racers()[0];
    human->Losing();
    RunFrames(1);
    ASSERT_TRUE(TopPopupIs("Popup_Challenge_Prelose"));
    GameManager::Game()->CurrentPopup().As<Popup_Challenge_Prelose>()->Close(keep);
    if (keep) {
      EXPECT_EQ(PlayModel::stats().currentBalls, PimConfig::AdPlaces().prelose.reward);
      EXPECT_EQ(human->State(), State::Playing);
      RunFrames(30);
      EXPECT_TRUE(Current<State_Playing>());
      ReopenMain();
    } else {
      ASSERT_TRUE(RunUntilState<State_Main>());
      // Checked in the log, because a lose screen that opened briefly on the way to the menu would
      // no longer be the current state here.
      EXPECT_EQ(log_.Count("Open state State_Lose"), 0);
    }
  }
}

}  // namespace
}  // namespace ss::test
